#pragma once
// UTF-8 decoding for the text code: code points and the byte spans they came from.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vellaro {

struct CodePoint {
  char32_t value = 0;      // U+FFFD for a malformed sequence
  std::size_t offset = 0;  // first byte in the input
  std::size_t length = 0;  // bytes it took (at least 1)
  bool valid = true;
};

// Splits `s` into code points; a malformed byte becomes one invalid U+FFFD of length 1.
std::vector<CodePoint> DecodeUtf8(std::string_view s);

// The UTF-8 form of one code point.
std::string EncodeUtf8(char32_t c);

}  // namespace vellaro
