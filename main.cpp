// vellaro: builds the platform from the command line and runs the app.
#include "cli/options.h"
#include "cli/run.h"
#include "cli/stop_signal.h"
#include "platform/sdl/startup_clock.h"

int main(int argc, char** argv) {
  vellaro::sdl::StartupStamp("main");
  vellaro::cli::InstallStopSignals();
  int code = 0;
  // Static, so that main's frame holds nothing to clean up: in the browser build Run never
  // returns, and a frame with clean-ups would hand Run's stack back to the browser's callbacks.
  static const auto options = vellaro::cli::ParseCommandLine(argc, argv, &code);
  if (!options) return code;
  vellaro::sdl::StartupStamp("options");
#ifdef __EMSCRIPTEN__
  return vellaro::cli::Run(*options);  // the page's frames go on after main has returned
#else
  vellaro::cli::EndProcess(vellaro::cli::Run(*options));
#endif
}
