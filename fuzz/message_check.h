#pragma once
// What every error of an input reader promises: one line, naming the file it is about first.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace vellaro::fuzz {

// Stops the run (a crash for the fuzzer) when `message` breaks that promise; an empty `file`
// checks the single line alone.
inline void CheckMessage(std::string_view message, const std::string& file) {
  const bool named = file.empty() || message.rfind(file + ":", 0) == 0;
  const bool one_line = message.find_first_of("\n\r") == std::string_view::npos;
  if (named && one_line && !message.empty()) return;
  std::fprintf(stderr, "error message breaks its form (%s): [%.*s]\n",
               !named ? "does not start with the file" : message.empty() ? "empty" : "not one line",
               static_cast<int>(message.size()), message.data());
  std::abort();
}

}  // namespace vellaro::fuzz
