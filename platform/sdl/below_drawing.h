#pragma once
// Work that may wait for the frames: start-up reading that the first frame does not need.
#include <sys/types.h>

#include <thread>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vellaro::sdl {

// Puts the calling thread below the drawing thread's priority, level with the picture loaders
// (nice 10): on a busy machine or a single core the first frames come first. (Lower still, a
// one-frame run on one core would wait at its end for this work behind the loaders' decoding.)
// Nothing where threads have no priorities of their own.
inline void RunBelowDrawing() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

// The cores this process may run on: its affinity (taskset, a container's cpuset), not the
// machine's. On one, work beside the first frame is better done after it: a thread there would
// only share the first frame's core.
inline unsigned UsableCores() {
  unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) cores = static_cast<unsigned>(CPU_COUNT(&set));
#endif
  return cores > 0 ? cores : 1;
}

// Joins a start-up thread when the scope that started it ends, however it ends: what the thread
// works on is not taken apart under it, and an exception does not meet a joinable thread.
struct JoinedAtScopeEnd {
  std::thread& thread;
  ~JoinedAtScopeEnd() {
    if (thread.joinable()) thread.join();
  }
};

}  // namespace vellaro::sdl
