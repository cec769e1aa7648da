#pragma once
// The moments of start-up, kept with VELLARO_STARTUP_CLOCK set (CLOCK_MONOTONIC, ns) and written
// to standard error as one "startup:" line at the end of the first frame, for bench/startup.py.
// Any thread may stamp; the command line and the backend both do.
#include <string>

namespace vellaro::sdl {

// Keeps the moment `what` (a string that lives as long as the program) was reached.
void StartupStamp(const char* what);
// The line: "startup: what=ns ..." in the order stamped; empty without VELLARO_STARTUP_CLOCK.
std::string StartupLine();

}  // namespace vellaro::sdl
