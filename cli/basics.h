#pragma once
// The run's own small services: the debug log sink and the seeded random source.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

#include "platform/output_file.h"
#include "platform/services.h"

namespace vellaro::cli {

// The debug log: to a file (--log), to standard error (--verbose), to both, or nowhere, which
// is the default. A file that stops taking lines is remembered, so the run can end as failed
// instead of losing the log unseen.
class LineLog : public Log {
 public:
  LineLog() = default;
  explicit LineLog(const std::string& path) : LineLog(std::optional<std::string>(path), false) {}
  LineLog(const std::optional<std::string>& path, bool to_stderr) : to_stderr_(to_stderr) {
    if (!path) return;
    std::string reason;
    OutputFile file;
    std::unique_ptr<OutputStream> out;
    if (file.Open(*path, &reason)) out = file.Keep(&reason);
    if (!out) throw std::runtime_error("log file " + *path + ": cannot write (" + reason + ")");
    Attach(*path, std::move(out));
  }
  // From now on the lines go to `out` too (already open), which messages call `path`.
  void Attach(const std::string& path, std::unique_ptr<OutputStream> out) {
    path_ = path;
    file_ = std::move(out);
  }
  void Debug(const std::string& line) override {
    if (to_stderr_ && stderr_ok_) {
      // Standard error may be a pipe whose reader went away: then the log is lost too.
      errno = 0;
      std::cerr << line << '\n';
      if (!std::cerr) {
        stderr_ok_ = false;
        if (failure_.empty()) failure_ = std::string("log on standard error: cannot write (") + Reason() + ")";
      }
    }
    if (!file_ || !failure_.empty()) return;
    if (!file_->Write(line + '\n') || !file_->Flush())
      failure_ = "log file " + path_ + ": cannot write (" + file_->failure() + ")";
  }
  // Empty while every line reached the file; else what went wrong.
  const std::string& failure() const { return failure_; }

 private:
  static std::string Reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

  bool to_stderr_ = false;
  bool stderr_ok_ = true;
  std::string path_;
  std::unique_ptr<OutputStream> file_;
  std::string failure_;
};

class SeededRandom : public Random {
 public:
  explicit SeededRandom(unsigned long seed) : rng_(seed) {}
  double Real(double lo, double hi) override {
    if (hi <= lo) return lo;
    // Both limits can come out: the top one by rounding, as with any uniform real draw.
    return std::uniform_real_distribution<double>(lo, std::nextafter(hi, hi + 1))(rng_);
  }
  int Whole(int lo, int hi) override {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi)(rng_);
  }

 private:
  std::mt19937_64 rng_;
};

}  // namespace vellaro::cli
