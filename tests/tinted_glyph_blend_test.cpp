// Glyph coverage tinted at draw time against SDL's software renderer drawing the same coverage
// from a page pre-tinted in the colour (as glyph pages were kept before): byte for byte, for
// every colour channel value and coverage, at full and partial opacity, over opaque,
// translucent and transparent pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/text/tinted_glyph_blend.h"

namespace vellaro::sdl {
namespace {

constexpr int kSize = 256;  // columns: coverage; rows: colour channel value

std::uint32_t Below(int x, int y) {  // a different pixel under every texel, alpha included
  const std::uint32_t v = static_cast<std::uint32_t>(x * 31 + y * 17);
  return (v * 13 + 7) % 256 << 24 | (v * 5 + 3) % 256 << 16 | (255 - v % 256) << 8 | (v * 11) % 256;
}

Color RowColour(int y) { return Color{y, 255 - y, (y * 7) % 256}; }

TEST(TintedGlyphBlend, MatchesTheSoftwareRendererDrawingAPreTintedPage) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr);
  // The coverage, and the same as a page pre-tinted row by row in its colour.
  std::vector<std::uint8_t> coverage(kSize * kSize);
  std::vector<std::uint32_t> tinted(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const Color c = RowColour(y);
      coverage[y * kSize + x] = static_cast<std::uint8_t>(x);
      tinted[y * kSize + x] = std::uint32_t(x) << 24 | std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
    }
  SDL_Texture* page = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
  ASSERT_NE(page, nullptr);
  SDL_UpdateTexture(page, nullptr, tinted.data(), kSize * 4);
  SDL_SetTextureBlendMode(page, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(page, SDL_ScaleModeNearest);
  SDL_Texture* target = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kSize, kSize);
  ASSERT_NE(target, nullptr);

  for (const bool transparent : {false, true})
    for (const int alpha : {255, 254, 200, 128, 77, 1}) {
      SCOPED_TRACE(::testing::Message() << "alpha " << alpha << (transparent ? " over transparent black" : ""));
      std::vector<std::uint32_t> below(kSize * kSize, 0);
      if (!transparent)
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) below[y * kSize + x] = Below(x, y);
      // The renderer's way: the page's glyph quad, as text is drawn, into a target holding `below`.
      ASSERT_EQ(SDL_UpdateTexture(target, nullptr, below.data(), kSize * 4), 0);
      ASSERT_EQ(SDL_SetRenderTarget(renderer, target), 0);
      const SDL_Color vc{255, 255, 255, static_cast<Uint8>(alpha)};
      const float s = kSize;
      const SDL_Vertex quad[4] = {{{0, 0}, vc, {0, 0}}, {{s, 0}, vc, {1, 0}}, {{s, s}, vc, {1, 1}}, {{0, s}, vc, {0, 1}}};
      const int indices[6] = {0, 1, 2, 0, 2, 3};
      ASSERT_EQ(SDL_RenderGeometry(renderer, page, quad, 4, indices, 6), 0);
      std::vector<std::uint32_t> drawn(kSize * kSize);
      ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, drawn.data(), kSize * 4), 0);
      SDL_SetRenderTarget(renderer, nullptr);
      // Ours: row by row, each row one glyph in its colour.
      std::vector<std::uint32_t> blended = below;
      for (int y = 0; y < kSize; ++y)
        BlendTintedGlyph(&coverage[y * kSize], kSize, kSize, 1, RowColour(y), static_cast<std::uint8_t>(alpha),
                         &blended[y * kSize], kSize);
      int wrong = 0;
      for (int i = 0; i < kSize * kSize && wrong < 5; ++i)
        if (blended[i] != drawn[i]) {
          ++wrong;
          ADD_FAILURE() << "coverage " << i % kSize << ", colour row " << i / kSize << ", below " << std::hex
                        << below[i] << ": SDL " << drawn[i] << ", ours " << blended[i];
        }
    }
  SDL_DestroyTexture(target);
  SDL_DestroyTexture(page);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

TEST(TintedGlyphBlend, KeepsToItsBlock) {
  // A 3×2 glyph blended into the middle of 8-pixel rows leaves the pixels around it alone.
  std::vector<std::uint8_t> coverage(6, 200);
  std::vector<std::uint32_t> px(8 * 4, 0x80404040u);
  BlendTintedGlyph(coverage.data(), 3, 3, 2, Color{255, 0, 0}, 255, &px[8 + 2], 8);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = y >= 1 && y < 3 && x >= 2 && x < 5;
      EXPECT_EQ(px[y * 8 + x] != 0x80404040u, inside) << x << "," << y;
    }
}

}  // namespace
}  // namespace vellaro::sdl
