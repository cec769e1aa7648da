#include "platform/sdl/text/tinted_glyph_blend.h"

#include <algorithm>

namespace vellaro::sdl {
namespace {

// One pixel of SDL's per-pixel alpha loop: a texel of alpha 0 leaves the pixel, one of 255
// replaces it, any other weighs both sides with products truncated by 8 bits apiece.
std::uint32_t OpaqueLoop(std::uint32_t s, std::uint32_t a, std::uint32_t d) {
  const std::uint32_t keep = 255 - a;
  auto ch = [&](int shift) {
    return (((s >> shift & 0xff) * a) >> 8) + (((d >> shift & 0xff) * keep) >> 8);
  };
  return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

// One pixel of SDL's modulating loop, at a texel alpha `a` already modulated: the colour
// premultiplied, then over the pixel, every product divided by 255 and truncated.
std::uint32_t ModulatedLoop(std::uint32_t s, std::uint32_t a, std::uint32_t d) {
  const std::uint32_t keep = 255 - a;
  auto ch = [&](int shift) { return (s >> shift & 0xff) * a / 255 + keep * (d >> shift & 0xff) / 255; };
  return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

}  // namespace

void BlendTintedGlyph(const std::uint8_t* coverage, int coverage_pitch, int w, int h, Color c, std::uint8_t alpha,
                      std::uint32_t* dst, int dst_stride) {
  const std::uint32_t rgb = static_cast<std::uint32_t>(std::clamp(c.r, 0, 255)) << 16 |
                            static_cast<std::uint32_t>(std::clamp(c.g, 0, 255)) << 8 |
                            static_cast<std::uint32_t>(std::clamp(c.b, 0, 255));
  const std::uint32_t solid = 0xff000000u | rgb;  // the alpha channel blends as a texel of 255
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* cov = coverage + static_cast<long>(y) * coverage_pitch;
    std::uint32_t* row = dst + static_cast<long>(y) * dst_stride;
    for (int x = 0; x < w; ++x) {
      if (cov[x] == 0) continue;
      if (alpha == 255) {
        row[x] = cov[x] == 255 ? solid : OpaqueLoop(solid, cov[x], row[x]);
      } else {
        const std::uint32_t a = cov[x] * std::uint32_t{alpha} / 255;
        if (a != 0) row[x] = ModulatedLoop(solid, a, row[x]);
      }
    }
  }
}

}  // namespace vellaro::sdl
