// The real app's frames on the headless software canvas, with the shipped assets: the main
// menu, a round with its pulse and check mark running, and the result screen.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "build_settings.h"
#include "core/screens.h"
#include "platform/sdl/sdl_backend.h"
#include "quiz/screen_objects.h"
#include "tests/fake_platform.h"

namespace {

using namespace vellaro;

struct BenchApp {
  BenchApp()
      : backend(sdl::SdlBackend::Create({true, std::string(build::kAssetsSourceDir), {}})),
        data(AppData::Load(std::string(build::kAssetsSourceDir))),
        platform{*backend, *backend, *backend, *backend, fakes, fakes,
                 fakes,    fakes,    fakes,    fakes,    notes, fakes},
        app(platform, *data) {
    app.Start();
    for (int i = 0; i < 200; ++i) Frame();  // the main menu, hearts in flight
  }
  void Frame(const std::vector<InputEvent>& in = {}) {
    backend->BeginFrame();
    app.runtime().RunFrame(in);
    backend->EndFrame();
  }
  // Makes `screen` anew with the given quiz state and lets its arriving frames pass.
  void Enter(int screen, int frames) {
    app.runtime().GoToScreen(screen);
    Frame();
    for (int i = 0; i < frames; ++i) Frame();
  }
  std::unique_ptr<sdl::SdlBackend> backend;
  std::unique_ptr<AppData> data;
  testing::FakeServices fakes;
  Notifications notes;
  Platform platform;
  App app;
};

void BM_MainMenuWholeFrame(benchmark::State& state) {
  static BenchApp menu;
  for (auto _ : state) menu.Frame();
}
BENCHMARK(BM_MainMenuWholeFrame)->Unit(benchmark::kMicrosecond);

// Round 3 of test 1 while an answer is pending: the chosen picture pulses and the check mark
// is shown. Every 25 frames the round is made anew and answered again, outside the timing,
// so the check mark's alarm never moves the app on.
void BM_RoundScreenAnswering(benchmark::State& state) {
  static BenchApp a;
  auto answer = [] {
    app_globals& g = a.app.context().globals;
    g.num_test = 1;
    g.ronda = 3;
    g.estado = "carga_pregunta";
    a.Enter(room_test, 2);
    auto* b = a.app.runtime().first<btn_img_opcion2>();
    a.Frame({{InputEvent::Type::down, b->x, b->y}, {InputEvent::Type::up, b->x, b->y}});
    a.Frame();
  };
  answer();
  int n = 0;
  for (auto _ : state) {
    a.Frame();
    if (++n % 25 == 0) {
      state.PauseTiming();
      answer();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RoundScreenAnswering)->Unit(benchmark::kMicrosecond);

// The result screen of a finished test: thermometer, title, band texts, rising hearts.
void BM_ResultScreenWholeFrame(benchmark::State& state) {
  static BenchApp* a = [] {
    auto* b = new BenchApp;
    app_globals& g = b->app.context().globals;
    g.num_test = 2;
    g.ronda = 11;
    g.puntos = 0;
    g.puntos_test = {3, 3, 3, 3, 3, 3, 3, 3, 2, 2};
    b->Enter(room_resultado, 200);
    return b;
  }();
  for (auto _ : state) a->Frame();
}
BENCHMARK(BM_ResultScreenWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
