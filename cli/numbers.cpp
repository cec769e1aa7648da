#include "cli/numbers.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

namespace vellaro::cli {

std::optional<std::uint64_t> WholeNumber(std::string_view word, std::uint64_t lo, std::uint64_t hi) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < lo || value > hi)
    return std::nullopt;
  return value;
}

std::optional<double> DecimalNumber(std::string_view word, double limit) {
  std::string_view body = word;
  bool negative = false;
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    negative = body.front() == '-';
    body.remove_prefix(1);
  }
  // from_chars would take a second sign, "inf" and "nan"; a number starts with a digit or a point.
  if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
    return std::nullopt;
  double value = 0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no floating-point from_chars; strtod reads the same
  // decimal numbers once hexadecimal ones are turned away.
  const std::string copy(body);
  char* stop = nullptr;
  if (copy.find_first_of("xX") == std::string::npos) value = std::strtod(copy.c_str(), &stop);
  const bool whole = stop == copy.c_str() + copy.size();
#else
  auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
  const bool whole = ec == std::errc() && end == body.data() + body.size();
#endif
  if (!whole || !std::isfinite(value) || value > limit) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace vellaro::cli
