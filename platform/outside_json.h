#pragma once
// JSON that comes from outside the program (script lines, settings files): parsed with a limit on
// nesting and size, so a hostile text can neither exhaust the stack nor the memory later, when the
// value is copied or printed.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vellaro {

inline constexpr int kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonBytes = 64u << 10;

// Text that is not acceptable JSON; the message is the reason alone, without the parser's id.
class OutsideJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Parses one JSON value that must fill `text` (blanks around it allowed). Refuses a NUL byte
// anywhere, more than kMaxJsonBytes, and arrays or objects nested deeper than kMaxJsonDepth.
nlohmann::json ParseOutsideJson(std::string_view text);

// A value as a message shows it: compact, and cut short when long.
std::string ShownJson(const nlohmann::json& v);

}  // namespace vellaro
