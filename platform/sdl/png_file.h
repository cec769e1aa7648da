#pragma once
// Writing small PNG files from plain pixels (fixtures for tests and benchmarks).
#include <cstdint>
#include <string>
#include <vector>

namespace vellaro::sdl {

// Writes a w×h picture; `rgba` holds 4 bytes per pixel (red, green, blue, alpha), row by row.
bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              std::string* error);

}  // namespace vellaro::sdl
