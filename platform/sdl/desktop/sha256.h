#pragma once
// SHA-256, used to turn the machine id into a device id that does not reveal it.
#include <array>
#include <cstdint>
#include <string_view>

namespace vellaro::sdl {

std::array<std::uint8_t, 32> Sha256(std::string_view data);

}  // namespace vellaro::sdl
