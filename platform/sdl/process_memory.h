#pragma once
// The process's malloc settings (glibc's; nothing elsewhere): set once where the process starts,
// before any thread, and the freed memory handed back to the system when large pictures went.

namespace vellaro::sdl {

// One arena for all threads.
void SetUpProcessMemory();

// Hands the free pages of the heap back to the system. glibc keeps what is freed for the next
// allocation, and its threshold for blocks of their own rises to the largest block freed (a
// 2.6 MB background), so a session's freed pictures stay resident as holes between live ones.
void ReturnFreedMemory();

}  // namespace vellaro::sdl
