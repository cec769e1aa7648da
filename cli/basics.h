#pragma once
// The run's own small services: the debug log sink and the seeded random source.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>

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
    path_ = *path;
    errno = 0;
    file_.open(path_, std::ios::trunc);
    if (!file_) throw std::runtime_error("log file " + path_ + ": cannot write (" + Reason() + ")");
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
    if (!file_.is_open() || !failure_.empty()) return;
    errno = 0;
    file_ << line << '\n' << std::flush;
    if (!file_) failure_ = "log file " + path_ + ": cannot write (" + Reason() + ")";
  }
  // Empty while every line reached the file; else what went wrong.
  const std::string& failure() const { return failure_; }

 private:
  static std::string Reason() { return errno != 0 ? std::strerror(errno) : "write error"; }

  bool to_stderr_ = false;
  bool stderr_ok_ = true;
  std::string path_;
  std::ofstream file_;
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
