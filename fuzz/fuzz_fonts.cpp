// The fonts: arbitrary bytes through the start-up check of a font file's table directory, and
// arbitrary text shaped, measured and rasterised in each of the app's three fonts at a scale
// and alignment from the input (HarfBuzz and FreeType under our own layout, on a software
// renderer). The check's refusal is one line; a measured block is finite and not negative.
#include <fuzzer/FuzzedDataProvider.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/bytes_file.h"
#include "platform/sdl/text/font_file.h"
#include "platform/sdl/text/text_renderer.h"

namespace {

using namespace vellaro;

constexpr const char* kFonts[] = {"fnt_titulo", "fnt_texto", "fnt_chuli"};

struct Screen {
  SDL_Surface* target;
  SDL_Renderer* renderer;
  sdl::TextRenderer text{VELLARO_TEST_SOURCE_DIR "/assets"};
  Screen()
      : target(SDL_CreateRGBSurfaceWithFormat(0, 600, 1080, 32, SDL_PIXELFORMAT_ARGB8888)),
        renderer(SDL_CreateSoftwareRenderer(target)) {
    if (!renderer) {
      std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
      std::abort();
    }
    text.SetRenderer(renderer);
  }
};

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::BytesFile file("font.ttf");
  static Screen* screen = new Screen;  // one renderer and its atlases for the whole run
  FuzzedDataProvider in(data, size);
  if (in.ConsumeBool()) {  // a font file
    const std::string problem = sdl::FontFileProblem(file.Hold(data, size));
    if (problem.find('\n') != std::string::npos) Fail("font check's message is not one line");
    return 0;
  }
  TextDraw t;
  t.font = kFonts[in.ConsumeIntegralInRange<size_t>(0, 2)];
  // Scales from the few the app uses and some beyond: each new size is a new atlas, so a free
  // real number would spend every input rasterising a fresh font size.
  static constexpr double kScales[] = {0.1, 0.35, 0.5, 0.6, 0.8, 1, 1.2, 1.5, 2.5, 4};
  t.xscale = kScales[in.ConsumeIntegralInRange<size_t>(0, std::size(kScales) - 1)];
  t.yscale = in.ConsumeBool() ? t.xscale : kScales[in.ConsumeIntegralInRange<size_t>(0, std::size(kScales) - 1)];
  t.x = in.ConsumeFloatingPointInRange(-200.0, 800.0);
  t.y = in.ConsumeFloatingPointInRange(-200.0, 1300.0);
  t.halign = in.ConsumeBool() ? HAlign::left : HAlign::center;
  t.valign = in.ConsumeBool() ? VAlign::top : VAlign::middle;
  t.alpha = in.ConsumeProbability<double>();
  if (in.ConsumeBool()) t.gradient = std::make_pair(Color{255, 0, 0}, Color{0, 0, 255});
  const bool uncached = in.ConsumeIntegralInRange(0, 7) == 0;  // the slow baseline path, now and then
  t.text = in.ConsumeRandomLengthString(96);
  const sdl::TextExtent e = screen->text.Measure(t);
  if (!std::isfinite(e.w) || !std::isfinite(e.h) || e.w < 0 || e.h < 0) Fail("measured block out of range");
  std::string missing;
  screen->text.Covers(t.font, t.text, &missing);
  SDL_Rect box;
  screen->text.Bounds(t, &box);
  if (uncached)
    screen->text.DrawUncached(t);
  else
    screen->text.Draw(t);
  return 0;
}
