#include "platform/sdl/process_memory.h"

#include <cstdlib>  // defines __GLIBC__ where glibc is the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vellaro::sdl {

void SetUpProcessMemory() {
#if defined(__GLIBC__)
  // Loader threads allocate the pixels the drawing thread frees. With an arena per thread, as
  // glibc gives, what is freed stays with the thread that allocated it (4 to 5 MB of a session's
  // peak); one arena for all serves them at no cost we measured.
  mallopt(M_ARENA_MAX, 1);
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace vellaro::sdl
