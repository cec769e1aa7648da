#pragma once
// A font file's table directory checked against its size: FreeType opens a font cut short
// without complaint and only its glyphs go missing later.
#include <string>

namespace vellaro::sdl {

// Empty when every table the directory lists lies inside the file; else the problem, e.g.
// "table glyf ends at byte 81234 but the file has 40000 bytes (cut short?)".
std::string FontFileProblem(const std::string& path);

}  // namespace vellaro::sdl
