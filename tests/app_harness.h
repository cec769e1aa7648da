#pragma once
// Runs the real app on the fake platform, frame by frame.
#include <memory>

#include "app/app.h"
#include "fake_platform.h"

namespace vellaro::testing {

inline const AppData& shared_app_data() {
  static std::unique_ptr<AppData> data = AppData::Load(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets");
  return *data;
}

struct Harness {
  explicit Harness(const std::string& lang = "en", const AppData* data = nullptr) {
    fp.services.language = lang;
    app = std::make_unique<App>(fp.platform, data ? *data : shared_app_data());
    app->Start();
  }
  Runtime& rt() { return app->runtime(); }
  app_globals& g() { return app->context().globals; }
  void Frame(const std::vector<InputEvent>& in = {}) {
    fp.canvas.ops.clear();
    rt().RunFrame(in);
  }
  void Run(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Back() { Frame({{InputEvent::Type::back}}); }
  void Tap(double x, double y) {
    Frame({{InputEvent::Type::down, x, y}, {InputEvent::Type::up, x, y}});
  }
  // Plays the splash to its end: the main menu is made at the end of frame 102 and the
  // arriving transition clears until frame 112.
  void ToMenu() { Run(102); }
  const std::vector<std::string>& calls() const { return fp.services.log.calls; }
  // The calls logged from index `from` on.
  std::vector<std::string> CallsSince(size_t from) const {
    return {calls().begin() + static_cast<long>(from), calls().end()};
  }

  FakePlatform fp;
  std::unique_ptr<App> app;
};

}  // namespace vellaro::testing
