#pragma once
// One colour over a block of 32-bit xRGB pixels in a single pass: filled (the headless frame's
// clear), or blended (a translucent rectangle, a fade's veil over the whole frame). Blended,
// each channel becomes pre + d × (255 − a) / 255, rounded as pixman rounds (SSE2 where the
// compiler has it).
#include <cstdint>

namespace vellaro::sdl {

struct BlendColourValue {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;  // straight colour and its opacity
};

// Blends `c` over w×h pixels read from `from` and written to `to` (rows `*_pitch` bytes apart;
// the two may be the same block). The colour is premultiplied first, truncating, as SDL's
// blending does; the unused top byte of each pixel is left undefined.
void BlendColour(const std::uint32_t* from, int from_pitch, std::uint32_t* to, int to_pitch, int w, int h,
                 BlendColourValue c);

// Sets w×h pixels of `to` (rows `pitch` bytes apart) to `pixel`, with ordinary stores: SDL's own
// fill streams past the cache, and the area is drawn over and read again right after.
void FillColour(std::uint32_t* to, int pitch, int w, int h, std::uint32_t pixel);

}  // namespace vellaro::sdl
