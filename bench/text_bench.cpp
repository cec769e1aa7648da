// Frame costs on the headless software renderer: the full-screen picture every frame pays, and
// the app's heaviest text loads drawn by the backend (glyph atlases; a run of copies repeated
// from the previous frame drawn as one composed texture) versus the straightforward way (every
// copy rasterised anew into a fresh surface and blitted). The "changing" loads move by a pixel
// every frame, so no run ever repeats the frame before: the atlases alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "build_settings.h"
#include "platform/sdl/pictures/png_file.h"
#include "platform/sdl/sdl_backend.h"

namespace {

using vellaro::Color;
using vellaro::HAlign;
using vellaro::TextDraw;
using vellaro::VAlign;
using vellaro::sdl::SdlBackend;
namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

// A throwaway assets folder: the real fonts and one opaque full-screen background.
class BenchAssets {
 public:
  BenchAssets() {
    std::string tmpl = (fs::temp_directory_path() / "vellaro-bench-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir_ = tmpl;
    fs::create_symlink(fs::path(std::string(vellaro::build::kAssetsSourceDir)) / "fonts", dir_ / "fonts");
    std::vector<std::uint8_t> px;
    px.reserve(600 * 1080 * 4);
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 600; ++x)
        px.insert(px.end(), {static_cast<std::uint8_t>(40 + x % 50), static_cast<std::uint8_t>(20 + y % 40),
                             static_cast<std::uint8_t>(60 + (x + y) % 30), 255});
    std::string error;
    if (!vellaro::sdl::WritePng((dir_ / "spr_fondo.png").string(), 600, 1080, px, &error)) std::abort();
  }
  ~BenchAssets() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string dir() const { return dir_.string(); }

 private:
  fs::path dir_;
};

SdlBackend& Backend() {
  static BenchAssets assets;
  static std::unique_ptr<SdlBackend> backend = SdlBackend::Create({true, assets.dir(), {"spr_fondo"}});
  return *backend;
}

using DrawFn = std::function<void(const TextDraw&)>;

TextDraw Copy(const std::string& text, const char* font, double x, double y, double scale, Color c,
              HAlign h = HAlign::center, VAlign v = VAlign::middle) {
  TextDraw t;
  t.text = text;
  t.font = font;
  t.x = x, t.y = y;
  t.xscale = t.yscale = scale;
  t.color = c;
  t.halign = h;
  t.valign = v;
  return t;
}

// A ring of 18 copies in crimson around (x, y), then the copy itself in white.
void Outline(const DrawFn& draw, const std::string& text, const char* font, double x, double y,
             double radius, double scale) {
  for (double a = 45; a < 405; a += 20) {
    draw(Copy(text, font, x + radius * std::cos(a * kPi / 180), y - radius * std::sin(a * kPi / 180), scale,
              vellaro::kThemeCrimson));
  }
  draw(Copy(text, font, x, y, scale, vellaro::kWhite));
}

// The outlined title look: two rings with their white copies and a gradient face, 39 copies.
void Title(const DrawFn& draw, const std::string& text, const char* font, double x, double y, double scale) {
  Outline(draw, text, font, x + 1, y + 1, 3, scale);
  Outline(draw, text, font, x + 4, y + 4, 4, scale);
  TextDraw face = Copy(text, font, x + 1, y + 1, scale, vellaro::kWhite);
  face.gradient = std::pair{vellaro::kWhite, vellaro::kThemeCrimson};
  draw(face);
}

const std::string kParagraph =
    "He thinks of you before he sleeps\nand looks for you when he wakes.\nHe keeps the little things you say\n"
    "and brings them back months later.\nHe plans the days ahead with you\nin every picture of them.\n"
    "When you are apart he writes first;\nwhen you are sad he notices.\nThis is not a passing spark:\n"
    "it is a steady, patient fire.\nLook after it, and it will\nlook after both of you.";

void ResultScreen(const DrawFn& draw) {
  Title(draw, "Are you in Love?", "fnt_titulo", 300, 100, 1.1);
  for (auto [dx, dy, c] : {std::tuple{2, 2, vellaro::kBlack}, {3, 3, vellaro::kBlack}, {0, 0, vellaro::kWhite},
                           {-1, -1, vellaro::kWhite}}) {
    draw(Copy("Deeply in love", "fnt_texto", 120 + dx, 220 + dy, 0.6, c, HAlign::left, VAlign::top));
    draw(Copy(kParagraph, "fnt_texto", 120 + dx, 290 + dy, 0.6, c, HAlign::left, VAlign::top));
  }
}

// The main menu with its dialog closed: three title pieces and the shadowed description.
void MainMenu(const DrawFn& draw) {
  Title(draw, "Love", "fnt_titulo", 130, 170, 1.3);
  Title(draw, "TESTS", "fnt_texto", 250, 310, 1);
  Title(draw, "Love?", "fnt_chuli", 300, 430, 1);
  const std::string description = "Four tests about love\nand your partner:\nchoose one and find out!";
  draw(Copy(description, "fnt_texto", 303, 713, 0.7, vellaro::kBlack));
  draw(Copy(description, "fnt_texto", 300, 710, 0.7, vellaro::kWhite));
}

DrawFn Ours() {
  return [](const TextDraw& t) { Backend().Text(t); };
}
// Ours, shifted one or two pixels to the right, by turns: never the frame before, and never the
// unshifted copies a load drawn by Ours left composed.
DrawFn OursChanging() {
  static int frame = 0;
  const double dx = 1 + ++frame % 2;
  return [dx](TextDraw t) {
    t.x += dx;
    Backend().Text(t);
  };
}
DrawFn Straightforward() {
  return [](const TextDraw& t) { Backend().TextUncached(t); };
}

void RunFrames(benchmark::State& state, const std::function<void()>& load) {
  SdlBackend& b = Backend();
  b.BeginFrame();  // warm caches outside the timing
  load();
  b.EndFrame();
  for (auto _ : state) {
    b.BeginFrame();
    load();
    b.EndFrame();
  }
}

void BM_EmptyFrame(benchmark::State& state) {
  RunFrames(state, [] {});
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_FullScreenPicture(benchmark::State& state) {
  RunFrames(state, [] { Backend().Sprite("spr_fondo", 300, 540, 1, 1, 1); });
}
BENCHMARK(BM_FullScreenPicture)->Unit(benchmark::kMicrosecond);

void BM_Title39_Atlas(benchmark::State& state) {
  RunFrames(state, [] { Title(Ours(), "Are you in Love?", "fnt_titulo", 300, 100, 1.1); });
}
BENCHMARK(BM_Title39_Atlas)->Unit(benchmark::kMicrosecond);

void BM_Title39_Changing(benchmark::State& state) {
  RunFrames(state, [] { Title(OursChanging(), "Are you in Love?", "fnt_titulo", 300, 100, 1.1); });
}
BENCHMARK(BM_Title39_Changing)->Unit(benchmark::kMicrosecond);

void BM_Title39_Straightforward(benchmark::State& state) {
  RunFrames(state, [] { Title(Straightforward(), "Are you in Love?", "fnt_titulo", 300, 100, 1.1); });
}
BENCHMARK(BM_Title39_Straightforward)->Unit(benchmark::kMicrosecond);

void BM_ResultScreen_Atlas(benchmark::State& state) {
  RunFrames(state, [] { ResultScreen(Ours()); });
}
BENCHMARK(BM_ResultScreen_Atlas)->Unit(benchmark::kMicrosecond);

void BM_ResultScreen_Changing(benchmark::State& state) {
  RunFrames(state, [] { ResultScreen(OursChanging()); });
}
BENCHMARK(BM_ResultScreen_Changing)->Unit(benchmark::kMicrosecond);

void BM_ResultScreen_Straightforward(benchmark::State& state) {
  RunFrames(state, [] { ResultScreen(Straightforward()); });
}
BENCHMARK(BM_ResultScreen_Straightforward)->Unit(benchmark::kMicrosecond);

void BM_MainMenu119_Atlas(benchmark::State& state) {
  RunFrames(state, [] {
    Backend().Sprite("spr_fondo", 300, 540, 1, 1, 1);
    MainMenu(Ours());
  });
}
BENCHMARK(BM_MainMenu119_Atlas)->Unit(benchmark::kMicrosecond);

void BM_MainMenu119_Changing(benchmark::State& state) {
  RunFrames(state, [] {
    Backend().Sprite("spr_fondo", 300, 540, 1, 1, 1);
    MainMenu(OursChanging());
  });
}
BENCHMARK(BM_MainMenu119_Changing)->Unit(benchmark::kMicrosecond);

void BM_MainMenu119_Straightforward(benchmark::State& state) {
  RunFrames(state, [] {
    Backend().Sprite("spr_fondo", 300, 540, 1, 1, 1);
    MainMenu(Straightforward());
  });
}
BENCHMARK(BM_MainMenu119_Straightforward)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
