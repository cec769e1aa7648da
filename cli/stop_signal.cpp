#include "cli/stop_signal.h"

#include <csignal>
#include <initializer_list>
#include <unistd.h>

namespace vellaro::cli {

namespace {

volatile std::sig_atomic_t g_signal = 0;

extern "C" void OnStopSignal(int sig, siginfo_t* info, void*) {
  // The kernel sends a write's SIGPIPE and SIGXFSZ to the writer as if from itself; a kill from
  // another process names that process.
  const bool own_write = (sig == SIGPIPE || sig == SIGXFSZ) && info != nullptr &&
                         info->si_code == SI_USER && info->si_pid == getpid();
  if (own_write) return;
  if (g_signal == 0) g_signal = sig;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction sa = {};
  sa.sa_sigaction = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  // No SA_RESTART: a call that waits (the open of a pipe no one writes to, a read of one) fails
  // with EINTR instead of waiting on, so the run sees the signal and ends.
  sa.sa_flags = SA_SIGINFO;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGXFSZ})
    sigaction(sig, &sa, nullptr);
}

int StopSignal() { return g_signal; }

}  // namespace vellaro::cli
