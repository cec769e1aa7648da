#pragma once
// Small UTF-8 helpers for checking texts: code points, counts, line splits.
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

// The code points of a UTF-8 text; an invalid byte becomes U+FFFD.
std::u32string utf8_decode(std::string_view s);
std::string utf8_encode(char32_t c);
// The lines of a text split at "\n" (a trailing "\n" gives a last empty line).
std::vector<std::string> split_lines(const std::string& s);

}  // namespace vellaro
