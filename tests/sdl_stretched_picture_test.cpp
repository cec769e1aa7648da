// A picture drawn stretched on the headless frame keeps its stretched copy between frames and is
// blended by pixman: the frames must stay what SDL's software renderer draws from the picture
// itself, up to the rounding of 8-bit blending (pixman rounds where SDL truncates).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

using testing::Rgba;
using testing::TempAssets;

constexpr int kSide = 100;

// Colours and transparency that change across the picture, so any other sampling shows.
Rgba Pixel(int x, int y) {
  return {(x * 7 + y) % 256, (y * 5) % 256, (x * y) % 256, x < 10 ? 0 : (40 + x + y) % 256};
}

// What SDL's software renderer draws: a white band, then the picture from its own texture,
// smoothly stretched to w×h around (cx, cy), at opacity `alpha`.
std::vector<Uint32> Reference(int cx, int cy, int w, int h, Uint8 alpha) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 600, 1080, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  std::vector<Uint32> argb;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Rgba p = Pixel(x, y);
      argb.push_back(static_cast<Uint32>(p.a) << 24 | p.r << 16 | p.g << 8 | p.b);
    }
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kSide, kSide);
  SDL_UpdateTexture(t, nullptr, argb.data(), kSide * 4);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(t, alpha);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  const SDL_Rect band{0, 200, 600, 400};
  SDL_RenderFillRect(r, &band);
  const SDL_Rect dst{cx - w / 2, cy - h / 2, w, h};
  SDL_RenderCopy(r, t, nullptr, &dst);
  SDL_RenderFlush(r);
  std::vector<Uint32> out;
  for (int y = 0; y < 1080; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(target->pixels) + y * target->pitch);
    out.insert(out.end(), row, row + 600);
  }
  SDL_DestroyTexture(t);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return out;
}

constexpr int kTolerance = 3;

TEST(SdlStretchedPictureTest, FramesMatchSdlsOwnStretchingFrameAfterFrame) {
  TempAssets assets;
  assets.Png("spr_grad", kSide, kSide, Pixel);
  auto backend = SdlBackend::Create({true, assets.path(), {"spr_grad"}});
  struct Draw {
    double scale, alpha;
  } draws[] = {
      {1.7, 1},    // made
      {1.7, 1},    // kept
      {1.7, 0.6},  // kept, another opacity
      {2.5, 1},    // another size: made again
      {1.7, 1},    // and back
  };
  for (const Draw& d : draws) {
    SCOPED_TRACE(::testing::Message() << "scale " << d.scale << ", opacity " << d.alpha);
    backend->BeginFrame();
    backend->Rect(0, 200, 600, 600, kWhite, 1);
    backend->Sprite("spr_grad", 300, 400, d.scale, d.scale, d.alpha);
    const int side = static_cast<int>(kSide * d.scale + 0.5);
    const auto want = Reference(300, 400, side, side, static_cast<Uint8>(d.alpha * 255 + 0.5));
    int differ = 0;
    for (int y = 200; y < 600 && differ < 5; ++y)
      for (int x = 0; x < 600 && differ < 5; ++x) {
        const Color got = backend->PixelAt(x, y);
        const Uint32 w = want[static_cast<std::size_t>(y) * 600 + x];
        const Color exp{static_cast<int>(w >> 16 & 255), static_cast<int>(w >> 8 & 255), static_cast<int>(w & 255)};
        if (std::abs(got.r - exp.r) > kTolerance || std::abs(got.g - exp.g) > kTolerance ||
            std::abs(got.b - exp.b) > kTolerance) {
          ADD_FAILURE() << "pixel " << x << "," << y << ": got (" << got.r << "," << got.g << "," << got.b
                        << "), want (" << exp.r << "," << exp.g << "," << exp.b << ")";
          ++differ;
        }
      }
    backend->EndFrame();
  }
}

TEST(SdlStretchedPictureTest, ACopyNotDrawnForAWhileGoesAndIsMadeAgainTheSame) {
  TempAssets assets;
  assets.Png("spr_grad", kSide, kSide, Pixel);
  assets.Png("spr_dot", 4, 4, [](int, int) { return Rgba{9, 9, 9, 255}; });
  auto backend = SdlBackend::Create({true, assets.path(), {"spr_grad", "spr_dot"}});
  // Frames count as drawn when some picture is (the other one without the stretched picture).
  const auto frame = [&](bool with_picture) {
    backend->BeginFrame();
    backend->Rect(0, 200, 600, 600, kWhite, 1);
    backend->Sprite("spr_dot", 10, 10, 1, 1, 1);
    if (with_picture) backend->Sprite("spr_grad", 300, 400, 1.7, 1.7, 0.8);
    std::vector<Color> pixels;
    for (int y = 200; y < 600; ++y)
      for (int x = 0; x < 600; ++x) pixels.push_back(backend->PixelAt(x, y));
    backend->EndFrame();
    return pixels;
  };
  const std::vector<Color> first = frame(true);
  EXPECT_EQ(backend->stretched_copies(), 1);
  for (int f = 0; f < 30; ++f) frame(false);
  EXPECT_EQ(backend->stretched_copies(), 1);  // a pause shorter than a beat keeps it
  for (int f = 0; f < 40; ++f) frame(false);
  EXPECT_EQ(backend->stretched_copies(), 0);
  const std::vector<Color> again = frame(true);
  EXPECT_EQ(backend->stretched_copies(), 1);
  ASSERT_EQ(again.size(), first.size());
  long differ = 0;
  for (std::size_t i = 0; i < first.size(); ++i)
    differ += first[i].r != again[i].r || first[i].g != again[i].g || first[i].b != again[i].b;
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace vellaro::sdl
