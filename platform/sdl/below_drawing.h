#pragma once
// Work that may wait for the frames: start-up reading that the first frame does not need.
#include <sys/types.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace vellaro::sdl {

// Puts the calling thread below the drawing thread's priority, as the picture loaders run: on a
// busy machine or a single core the first frames come first. Nothing where threads have no
// priorities of their own.
inline void RunBelowDrawing() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace vellaro::sdl
