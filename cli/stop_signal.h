#pragma once
// The signals that end a run politely: Ctrl-C, Ctrl-\, a kill, a closed terminal, an alarm or a
// user signal (SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM) end the run at
// the end of a frame, so the trace is complete; the run then exits with 128 + the signal's number,
// as shells expect. A wait in a system call (a pipe with no partner) is cut short by them. A SIGPIPE or SIGXFSZ that the run's own write caused (a pipe or FIFO whose reader went
// away, a file-size limit) does not stop it: the write fails instead, and the output it was for
// is reported lost (exit 4).
namespace vellaro::cli {

// Installs the handlers; called first thing, so even a signal during start-up is kept.
void InstallStopSignals();
// The signal that asked the run to stop, or 0.
int StopSignal();

}  // namespace vellaro::cli
