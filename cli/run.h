#pragma once
// Runs the app in a window or headless, with a script, a trace and the simulated services.
#include "cli/options.h"
#include "platform/sdl/sdl_backend.h"

namespace vellaro::cli {

// Exit codes: 0 normal end, 1 no window could be opened, 2 bad command line, script or
// settings, 3 missing or unreadable asset, 4 an output lost, 128 + N stopped by signal N.
int Run(const Options& options);

// Ends the process with `code` once Run has returned: standard output and error flushed, and
// nothing else run (no static destructors, no libraries' clean-ups) while the run's loaders may
// still be finishing a picture. The sanitizers' build, whose Run tears everything down so that
// the leak check sees it freed, ends through exit() as usual.
[[noreturn]] void EndProcess(int code);

// The app's backend: its pictures, which are loaded first and which on demand, and by when
// all are checked.
sdl::BackendOptions AppBackendOptions(bool headless, const std::string& assets);

// The assets folder: --assets, else "assets" next to the executable, else the source tree's.
std::string ResolveAssetsDir(const Options& options);

}  // namespace vellaro::cli
