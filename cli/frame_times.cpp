#include "cli/frame_times.h"

#include <cstring>

namespace vellaro::cli {

namespace {
constexpr std::size_t kFrameBytes = 600u * 1080u * 4u;
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

FrameTimes::FrameTimes(const std::string& path, std::FILE* file)
    : path_(path), file_(file), from_(kFrameBytes, 1), to_(kFrameBytes, 0) {
  std::fputs("# frame screen work_ms memcpy_ms\n", file_);
}

FrameTimes::~FrameTimes() {
  if (file_) std::fclose(file_);
}

void FrameTimes::Record(long frame, const std::string& screen, Clock::duration work) {
  const auto t0 = Clock::now();
  std::memcpy(to_.data(), from_.data(), kFrameBytes);
  const auto copy = Clock::now() - t0;
  // Read the copy back so the compiler cannot drop it.
  from_[static_cast<std::size_t>(frame) % kFrameBytes] = to_[kFrameBytes / 2] + 1;
  if (std::fprintf(file_, "%ld %s %.4f %.4f\n", frame, screen.c_str(), Ms(work), Ms(copy)) < 0)
    failed_ = true;
}

bool FrameTimes::Close(std::string* err) {
  if (!file_) return true;
  const bool ok = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
  std::fclose(file_);
  file_ = nullptr;
  if (!ok) *err = "--frame-times " + path_ + ": could not be written";
  return ok;
}

}  // namespace vellaro::cli
