// A translucent picture at an opacity blended as SDL's own blit blends it: every source colour
// and alpha over every destination value, at several opacities, against SDL itself.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/render/modulated_blend.h"

namespace vellaro::sdl {
namespace {

TEST(ModulatedBlend, IsSdlsBlitToTheBit) {
  // 259 pixels a row: 8-pixel vector steps and a scalar tail; a row per source alpha.
  const int w = 259, h = 256;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_TRUE(src && dst);
  auto* sp = static_cast<std::uint32_t*>(src->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = static_cast<std::uint32_t>(x % 256);
      sp[y * src->pitch / 4 + x] = static_cast<std::uint32_t>(y) << 24 | c << 16 | (255 - c) << 8 | (c * 7 + 3) % 256;
    }
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  std::vector<std::uint32_t> ours(static_cast<std::size_t>(w) * h);
  for (const int alpha : {1, 77, 153, 200, 254}) {
    SDL_SetSurfaceAlphaMod(src, static_cast<Uint8>(alpha));
    for (int back = 0; back < 256; back += 3) {
      const std::uint32_t d = static_cast<std::uint32_t>(back) << 16 | static_cast<std::uint32_t>(255 - back) << 8 |
                              static_cast<std::uint32_t>(back / 2);
      SDL_FillRect(dst, nullptr, d);
      std::fill(ours.begin(), ours.end(), d);
      ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, nullptr), 0) << SDL_GetError();
      BlendModulated(sp, src->pitch, ours.data(), w * 4, w, h, alpha);
      const auto* dp = static_cast<const std::uint32_t*>(dst->pixels);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(ours[static_cast<std::size_t>(y) * w + x], dp[y * dst->pitch / 4 + x] & 0xffffff)
              << "opacity " << alpha << ", alpha " << y << ", colour " << x % 256 << ", under " << back << ", x " << x;
    }
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
}

}  // namespace
}  // namespace vellaro::sdl
