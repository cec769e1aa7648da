#pragma once
// The process's malloc settings (glibc's; nothing elsewhere): set once where the process starts,
// before any thread, so that every thread's pixels are served alike and big blocks go back to
// the system when freed.

namespace vellaro::sdl {

// One arena for all threads, and blocks of kOwnMappingBytes and more in mappings of their own.
void SetUpProcessMemory();

// Blocks at least this big get a mapping of their own, unmapped when freed: pictures, stretched
// copies, composed runs' buffers. glibc's default threshold rises to the largest block freed
// (a 2.6 MB background), after which every picture comes from the heap and a session's freed
// pictures stay resident as holes between live ones.
inline constexpr int kOwnMappingBytes = 128 * 1024;

}  // namespace vellaro::sdl
