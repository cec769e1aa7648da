#pragma once
// A font file's table directory checked against its size: FreeType opens a font cut short
// without complaint and only its glyphs go missing later.
#include <cstddef>
#include <string>

namespace vellaro::sdl {

// The largest font file read: over twenty times the largest the app ships (667 KiB).
inline constexpr std::size_t kMaxFontFileBytes = 16u << 20;

// Empty when the file holds at most kMaxFontFileBytes (checked before it is read) and every table the directory lists lies inside the file; else the problem, e.g.
// "table glyf ends at byte 81234 but the file has 40000 bytes (cut short?)".
std::string FontFileProblem(const std::string& path);

}  // namespace vellaro::sdl
