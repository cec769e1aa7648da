// One colour over a block of pixels: every channel value, the vector and the scalar part of a
// row, in place and from another block.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/render/colour_blend.h"

namespace vellaro::sdl {
namespace {

// pre + d × (255 − a) / 255 rounded to nearest, the colour premultiplied truncating.
std::uint32_t Expected(std::uint32_t d, BlendColourValue c) {
  auto ch = [&](int shift, int v) {
    const std::uint32_t from = d >> shift & 0xff;
    return (static_cast<std::uint32_t>(v) * c.a / 255 + (from * (255u - c.a) + 127) / 255) << shift;
  };
  return ch(16, c.r) | ch(8, c.g) | ch(0, c.b);
}

TEST(ColourBlend, EveryChannelValueIsRoundedToNearest) {
  // 79 pixels a row: 64-byte steps, a 32-byte step, a 16-byte step and a tail of three pixels
  // (each vector width the processor has takes its part).
  const int w = 79, h = 4;
  std::vector<std::uint32_t> from(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < from.size(); ++i)
    from[i] = static_cast<std::uint32_t>((i * 7) % 256 << 16 | (255 - i % 256) << 8 | (i * 13 + 5) % 256);
  for (const BlendColourValue c : {BlendColourValue{0, 0, 0, 1}, BlendColourValue{0, 0, 0, 128},
                                   BlendColourValue{170, 13, 73, 200}, BlendColourValue{255, 255, 255, 254}}) {
    SCOPED_TRACE(::testing::Message() << "alpha " << int{c.a} << " colour " << int{c.r});
    std::vector<std::uint32_t> to(from.size()), same = from;
    BlendColour(from.data(), w * 4, to.data(), w * 4, w, h, c);
    BlendColour(same.data(), w * 4, same.data(), w * 4, w, h, c);
    for (std::size_t i = 0; i < from.size(); ++i) {
      ASSERT_EQ(to[i] & 0xffffff, Expected(from[i], c)) << "pixel " << i;
      ASSERT_EQ(same[i] & 0xffffff, Expected(from[i], c)) << "in place, pixel " << i;
    }
  }
}

TEST(ColourBlend, KeepsToItsBlockOfARow) {
  // A 5×2 block in the middle of 20-pixel rows leaves the pixels around it alone.
  std::vector<std::uint32_t> px(20 * 3, 0x00808080);
  BlendColour(&px[20 + 3], 80, &px[20 + 3], 80, 5, 2, {0, 0, 0, 128});
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inside = y >= 1 && x >= 3 && x < 8;
      EXPECT_EQ(px[y * 20 + x] & 0xffffff, inside ? Expected(0x808080, {0, 0, 0, 128}) : 0x808080u) << x << "," << y;
    }
}

}  // namespace
}  // namespace vellaro::sdl
