#pragma once
// One glyph's coverage blended in a colour over straight ARGB pixels with the arithmetic of SDL 2's
// software renderer drawing that glyph from a page pre-tinted in the colour: glyphs are kept as
// coverage only and tinted at draw time, without changing a pixel of what that renderer drew.
#include <cstdint>

#include "platform/canvas.h"

namespace vellaro::sdl {

// Blends the w×h coverage (`coverage_pitch` bytes a row) in colour `c` at opacity `alpha`
// (0–255) over `dst` (ARGB words, `dst_stride` words a row), as SDL_BlendMode BLEND does for a
// texel (c, coverage) under alpha modulation `alpha`: at full opacity SDL's per-pixel alpha
// loop (each product shifted down by 8 on its own), otherwise its modulating loop (exact
// division by 255). The caller clips.
void BlendTintedGlyph(const std::uint8_t* coverage, int coverage_pitch, int w, int h, Color c, std::uint8_t alpha,
                      std::uint32_t* dst, int dst_stride);

}  // namespace vellaro::sdl
