// The WebP check on hand-made files: the page's pictures are checked by their structure before
// the browser decodes them, so a cut or foreign file is named at start-up.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/pictures/webp_file.h"

namespace vellaro::sdl {
namespace {

// Builds small WebP files byte by byte and checks what the reader says of them. Chunk() frames one
// piece of data, the Lossless, Lossy and Extended builders use it to lay out a picture's headers,
// and Riff() wraps the result, so a test can damage a known layout at a known offset. Numbers go
// out lowest byte first, as RIFF stores them. Good files must give their size and translucency,
// broken ones a message holding a given phrase.
void Le32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 0; s < 32; s += 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The type must have four characters, hence the space in "VP8 ". The size field holds the unpadded
// length, while odd data gets one zero byte after it: 3 bytes of data take 8 + 3 + 1 = 12 in the
// file.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  out.insert(out.end(), type, type + 4);
  Le32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
}

std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& chunks) {
  std::vector<std::uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own 8-byte header but counts the four letters "WEBP", hence the
  // 4.
  Le32(out, static_cast<std::uint32_t>(chunks.size() + 4));
  out.insert(out.end(), {'W', 'E', 'B', 'P'});
  out.insert(out.end(), chunks.begin(), chunks.end());
  return out;
}

// A lossless image chunk's header for w x h (its pixel data left out: the check does not read it).
std::vector<std::uint8_t> Lossless(std::uint32_t w, std::uint32_t h, bool alpha, std::uint32_t version = 0) {
  std::vector<std::uint8_t> data = {0x2f};
  // Packs four fields into 32 bits: width - 1 in bits 0-13, height - 1 in bits 14-27, alpha in bit
  // 28, version in bits 29-31. A width of 600 is stored as 599; a width of 0 would wrap and
  // overwrite the other fields.
  Le32(data, (w - 1) | (h - 1) << 14 | std::uint32_t{alpha} << 28 | version << 29);
  data.push_back(0);
  std::vector<std::uint8_t> out;
  Chunk(out, "VP8L", data);
  return out;
}

std::vector<std::uint8_t> Lossy(std::uint16_t w, std::uint16_t h) {
  // Three bytes of frame tag, whose clear lowest bit marks a key frame, then the start code 9d 01
  // 2a, then width and height as 16-bit values stored as they are, not less one.
  std::vector<std::uint8_t> data = {0x10, 0x02, 0x00, 0x9d, 0x01, 0x2a,
                                    static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8),
                                    static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), 0, 0};
  std::vector<std::uint8_t> out;
  Chunk(out, "VP8 ", data);
  return out;
}

std::vector<std::uint8_t> Extended(std::uint32_t w, std::uint32_t h, std::uint8_t flags) {
  std::vector<std::uint8_t> data = {flags, 0, 0, 0};
  // The canvas size is stored less one in 24 bits each: 300 becomes 299, written 2b 01 00.
  for (std::uint32_t v : {w - 1, h - 1})
    for (int s = 0; s < 24; s += 8) data.push_back(static_cast<std::uint8_t>(v >> s));
  std::vector<std::uint8_t> out;
  Chunk(out, "VP8X", data);
  Chunk(out, "ALPH", {0, 1, 2});
  // The inner image has the same size as the canvas, so the two headers agree.
  const std::vector<std::uint8_t> image = Lossy(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h));
  out.insert(out.end(), image.begin(), image.end());
  return out;
}

TEST(WebpFile, TheThreeKindsOfImageGiveTheirSizeAndWhetherTheyMayBeTranslucent) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    int w, h;
    bool translucent;
  };
  const Case cases[] = {
      {"lossless, alpha", Riff(Lossless(600, 1080, true)), 600, 1080, true},
      {"lossless, opaque, the tallest", Riff(Lossless(1, kMaxPictureH, false)), 1, kMaxPictureH, false},
      {"lossy", Riff(Lossy(160, 161)), 160, 161, false},
      {"extended with alpha", Riff(Extended(300, 280, 0x10)), 300, 280, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PngHeader h;
    std::string why;
    ASSERT_TRUE(LooksLikeWebp(c.file));
    ASSERT_TRUE(CheckWebp(c.file, &h, &why)) << why;
    EXPECT_EQ(h.w, c.w);
    EXPECT_EQ(h.h, c.h);
    EXPECT_EQ(h.may_be_translucent, c.translucent);
  }
}

TEST(WebpFile, BrokenFilesAreRefusedSayingWhatIsWrong) {
  std::vector<std::uint8_t> cut = Riff(Lossless(10, 10, true));
  // The file drops from 26 to 25 bytes while its RIFF size still says 18 follow the first 8.
  cut.pop_back();
  std::vector<std::uint8_t> overrun = Riff(Lossless(10, 10, true));
  // Offset 16 is the lowest byte of the chunk's size: 12 bytes of RIFF header, then 4 of type. It
  // held 6.
  overrun[16] = 200;  // the image chunk claims more bytes than the file has
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0, 0, 0};
  std::vector<std::uint8_t> unknown;
  Chunk(unknown, "EXIF", {1, 2});
  std::vector<std::uint8_t> no_image = Extended(10, 10, 0);
  // The lossy chunk at the end is 8 bytes of header and 12 of data, so dropping 20 removes exactly
  // that. Riff() wraps the rest later, so its size is right and only the image is missing.
  no_image.resize(no_image.size() - 20);  // VP8X and ALPH only
  // 0x02 is the animation flag. The still image behind it is intact, so the refusal must come from
  // the flag.
  std::vector<std::uint8_t> anim = Extended(10, 10, 0x02);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    const char* says;
  };
  const Case cases[] = {
      {"empty", {}, "not a WebP file"},
      {"a PNG", png, "not a WebP file"},
      {"cut short", cut, "RIFF size says"},
      {"chunk past the end", overrun, "runs past the end"},
      {"foreign first chunk", Riff(unknown), "neither an image"},
      {"no image chunk", Riff(no_image), "no image data"},
      {"animation", Riff(anim), "an animation"},
      {"unknown lossless version", Riff(Lossless(10, 10, false, 1)), "unknown version"},
      {"too large", Riff(Lossless(kMaxPictureW + 1, 10, false)), "larger than any screen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(CheckWebp(c.file, nullptr, &why));
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
  }
}

TEST(WebpFile, TheSizeIsReadFromTheHeaderAlone) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "vellaro_webp_size_test.webp";
  std::vector<std::uint8_t> file = Riff(Extended(321, 123, 0x10));
  {
    std::ofstream out(path, std::ios::binary);
    // 30 bytes are the RIFF header (12), the chunk header (8) and the VP8X data (10). The RIFF
    // size still describes the whole file, so reading the size must not depend on the two
    // agreeing.
    out.write(reinterpret_cast<const char*>(file.data()), 30);  // the header only: enough
  }
  int w = 0, h = 0;
  EXPECT_TRUE(ReadWebpSize(path.string(), &w, &h));
  EXPECT_EQ(w, 321);
  EXPECT_EQ(h, 123);
  {
    std::ofstream out(path, std::ios::binary);
    // Opening the path again empties it first. The text is longer than the 30 bytes that were
    // enough above, so it is refused for its content, not its length.
    out << "not a picture at all, thirty bytes";
  }
  EXPECT_FALSE(ReadWebpSize(path.string(), &w, &h));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vellaro::sdl
