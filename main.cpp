// vellaro: builds the platform from the command line and runs the app.
#include "cli/options.h"
#include "cli/run.h"
#include "cli/stop_signal.h"

int main(int argc, char** argv) {
  vellaro::cli::InstallStopSignals();
  int code = 0;
  auto options = vellaro::cli::ParseCommandLine(argc, argv, &code);
  if (!options) return code;
  return vellaro::cli::Run(*options);
}
