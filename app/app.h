#pragma once
// The whole app on a platform: its shared context, its runtime and its trace state.
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "platform/runtime/runtime.h"

namespace vellaro {

class App {
 public:
  App(Platform& platform, const AppData& data);
  // Makes the first screen (frame 0).
  void Start();
  Runtime& runtime() { return runtime_; }
  AppContext& context() { return context_; }
  // The trace's state entry: screen, app_globals, the ad manager, the transition, every object.
  nlohmann::json State() const;

  // Every picture the app draws by name; a missing one stops the app at start.
  static std::vector<std::string> RequiredSprites();

 private:
  AppContext context_;
  Runtime runtime_;
};

}  // namespace vellaro
