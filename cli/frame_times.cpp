/*
 * Times a copy of one whole frame after each recorded frame and writes both costs as a line of
 * text.
 */
#include "cli/frame_times.h"

#include <cstdio>
#include <cstring>

namespace vellaro::cli {

namespace {
constexpr std::size_t kFrameBytes = 600u * 1080u * 4u;
using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
}  // namespace

// Both buffers are filled here, so their memory is already touched before the first timed copy.
FrameTimes::FrameTimes(const std::string& path, std::unique_ptr<OutputStream> out)
    : path_(path), out_(std::move(out)), from_(kFrameBytes, 1), to_(kFrameBytes, 0) {
  out_->Write("# frame screen work_ms memcpy_ms\n");
}

FrameTimes::~FrameTimes() = default;

// The caller has already measured `work`, so the copy timed here does not add to it. Must not be
// called after Close, which releases the stream.
void FrameTimes::Record(long frame, const std::string& screen, Clock::duration work) {
  const auto t0 = Clock::now();
  std::memcpy(to_.data(), from_.data(), kFrameBytes);
  const auto copy = Clock::now() - t0;
  // Read the copy back so the compiler cannot drop it.
  from_[static_cast<std::size_t>(frame) % kFrameBytes] = to_[kFrameBytes / 2] + 1;
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, " %.4f %.4f\n", Ms(work), Ms(copy));
  out_->Write(std::to_string(frame) + " " + screen + numbers);
}

// A second call finds no stream and returns true, even if the first one failed.
bool FrameTimes::Close(std::string* err) {
  if (!out_) return true;
  const bool ok = out_->Flush();
  if (!ok) *err = "--frame-times " + path_ + ": cannot write (" + out_->failure() + ")";
  out_.reset();
  return ok;
}

}  // namespace vellaro::cli
