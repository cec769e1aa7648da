#pragma once
// The run's own small services: the debug log sink and the seeded random source.
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "platform/services.h"

namespace vellaro::cli {

// Debug lines to a file, or to standard error.
class LineLog : public Log {
 public:
  LineLog() = default;
  explicit LineLog(const std::string& path) : file_(path, std::ios::trunc) {
    if (!file_) throw std::runtime_error("log file " + path + ": cannot write");
  }
  void Debug(const std::string& line) override {
    if (file_.is_open())
      file_ << line << '\n' << std::flush;
    else
      std::cerr << line << '\n';
  }

 private:
  std::ofstream file_;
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
