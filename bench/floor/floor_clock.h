#pragma once
// The floor programs' one line, in the form the app writes with VELLARO_STARTUP_CLOCK set.
#include <chrono>
#include <cstdio>

inline void PrintFirstFrame() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::fprintf(stderr, "startup: first_frame=%lld\n",
               static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}
