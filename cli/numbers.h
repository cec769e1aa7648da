#pragma once
// Numbers written on the command line and in scripts, read strictly: the whole word must be the
// number, and it must lie in its range.
#include <cstdint>
#include <optional>
#include <string_view>

namespace vellaro::cli {

// The last frame a run or a script may name (about 190 days at 60 frames a second).
inline constexpr std::uint64_t kMaxFrame = 1'000'000'000;
// Touch coordinates, in GUI units; the screen is 600 × 1080.
inline constexpr double kMaxCoordinate = 1'000'000;

// Decimal digits only (no sign, no blanks), from lo to hi.
std::optional<std::uint64_t> WholeNumber(std::string_view word, std::uint64_t lo, std::uint64_t hi);
// A decimal number with at most one sign ("12", "-3.5", "+.5", "1e2"), finite, within ±limit.
std::optional<double> DecimalNumber(std::string_view word, double limit);

}  // namespace vellaro::cli
