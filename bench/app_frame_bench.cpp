// The real app's main-menu frame on the headless software canvas, with the shipped assets:
// background, title, description, rising hearts, icons.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "build_settings.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/fake_platform.h"

namespace {

using namespace vellaro;

struct MenuApp {
  MenuApp()
      : backend(sdl::SdlBackend::Create({true, std::string(build::kAssetsSourceDir), {}})),
        data(AppData::Load(std::string(build::kAssetsSourceDir))),
        platform{*backend, *backend, *backend, *backend, fakes, fakes,
                 fakes,    fakes,    fakes,    fakes,    notes, fakes},
        app(platform, *data) {
    app.Start();
    for (int i = 0; i < 200; ++i) Frame();  // the main menu, hearts in flight
  }
  void Frame() {
    backend->BeginFrame();
    app.runtime().RunFrame({});
    backend->EndFrame();
  }
  std::unique_ptr<sdl::SdlBackend> backend;
  std::unique_ptr<AppData> data;
  testing::FakeServices fakes;
  Notifications notes;
  Platform platform;
  App app;
};

void BM_MainMenuWholeFrame(benchmark::State& state) {
  static MenuApp menu;
  for (auto _ : state) menu.Frame();
}
BENCHMARK(BM_MainMenuWholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
