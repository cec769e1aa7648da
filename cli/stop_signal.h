#pragma once
// Ctrl-C and a polite kill (SIGINT, SIGTERM) end the run at the end of a frame, so the trace is
// complete; the run then exits with 128 + the signal's number, as shells expect.
namespace vellaro::cli {

// Installs the handlers; called first thing, so even a signal during start-up is kept.
void InstallStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();

}  // namespace vellaro::cli
