// The PNG decoder on hand-made files: a header that claims more pixels than the file's data can
// inflate to is refused before anything of that size is allocated.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/pictures/png_file.h"

namespace vellaro::sdl {
namespace {

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Be32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, static_cast<std::uint32_t>(crc32(crc32(0L, Z_NULL, 0), body.data(), static_cast<uInt>(body.size()))));
}

// An 8-bit RGBA PNG of w x h whose data inflates to `raw` (rows with their filter bytes).
std::vector<std::uint8_t> Png(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> ihdr;
  Be32(ihdr, w);
  Be32(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  uLongf n = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> z(n);
  compress2(z.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 9);
  z.resize(n);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

TEST(PngFile, AHeaderClaimingMoreThanItsDataCanHoldIsRefusedAndAWholePictureDecodes) {
  // 2 x 2 pixels: each row a filter byte and eight bytes of colour.
  const std::vector<std::uint8_t> rows = {0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 255, 255, 1, 2, 3, 255};
  PngPixels px;
  std::string error;
  ASSERT_TRUE(DecodePng(Png(2, 2, rows), &px, &error)) << error;
  EXPECT_EQ(px.w, 2);
  EXPECT_EQ(px.argb.size(), 4u);

  // The largest size a picture may have, with the data of two rows: far more than deflate can
  // make of a file this short.
  error.clear();
  EXPECT_FALSE(DecodePng(Png(kMaxPictureW, kMaxPictureH, rows), &px, &error));
  EXPECT_EQ(error, "the picture's data is too short for its size");
  EXPECT_TRUE(px.argb.empty());
}

}  // namespace
}  // namespace vellaro::sdl
