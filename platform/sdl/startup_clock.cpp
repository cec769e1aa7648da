/*
 * Collects named moments from several threads and joins them into one line. Both functions share
 * one lazily made Stamps, which reads the environment variable once, on first use; setting it
 * later has no effect.
 */
#include "platform/sdl/startup_clock.h"

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace vellaro::sdl {
namespace {

struct Stamps {
  const bool wanted = std::getenv("VELLARO_STARTUP_CLOCK") != nullptr;
  std::mutex mutex;
  std::vector<std::pair<const char*, long long>> kept;
};

Stamps& stamps() {
  static Stamps s;
  return s;
}

}  // namespace

void StartupStamp(const char* what) {
  Stamps& s = stamps();
  if (!s.wanted) return;
  // The clock is read before the lock, so waiting for another thread does not shift the time kept.
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
  std::lock_guard lock(s.mutex);
  s.kept.emplace_back(what, ns);
}

std::string StartupLine() {
  Stamps& s = stamps();
  if (!s.wanted) return {};
  std::lock_guard lock(s.mutex);
  std::string line = "startup:";
  for (const auto& [what, ns] : s.kept) {
    line.append(" ").append(what).append("=").append(std::to_string(ns));
  }
  return line;
}

}  // namespace vellaro::sdl
