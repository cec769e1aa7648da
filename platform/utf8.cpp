/*
 * Converts between UTF-8 bytes and code points. Decoding accepts any input: the spans it returns
 * follow each other without gaps and cover every byte, so offsets can be used to cut the original
 * string.
 */
#include "platform/utf8.h"

namespace vellaro {

std::vector<CodePoint> DecodeUtf8(std::string_view s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t value = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      len = 1, value = b0;
    } else if ((b0 & 0xE0) == 0xC0) {
      len = 2, value = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      len = 3, value = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      len = 4, value = b0 & 0x07, min = 0x10000;
    }
    // A stray continuation byte matches no lead pattern and leaves len at 0; a sequence cut off by
    // the end of the input fails here before any read past it.
    bool ok = len != 0 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      ok = (b & 0xC0) == 0x80;
      value = (value << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, surrogates and values above U+10FFFF: C0 80 decodes to 0, below the
    // minimum 0x80.
    ok = ok && value >= min && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
    if (ok) {
      out.push_back({value, i, len, true});
      i += len;
    } else {
      out.push_back({0xFFFD, i, 1, false});
      // Advancing one byte lets decoding resume inside a broken sequence: E2 82 41 gives two
      // invalid entries, then a valid "A".
      i += 1;
    }
  }
  return out;
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace vellaro
