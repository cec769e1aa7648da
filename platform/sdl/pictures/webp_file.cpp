/*
 * Parses the RIFF container and the first chunk's header by hand, so a picture's size and alpha
 * are known without decoding. ReadHeader judges only the bytes it is given: CheckWebp hands it the
 * whole file and then walks the chunks, ReadWebpSize just the start of one. Results reach the
 * caller only on success, and the first fault found ends the check.
 */
#include "platform/sdl/pictures/webp_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace vellaro::sdl {
namespace {

// Little-endian. The top byte is widened to unsigned first, since shifting a promoted int of 128
// or more by 24 would overflow it.
std::uint32_t Le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24; }
std::uint32_t Le24(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16; }

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

// The size and alpha a WebP's first chunk (at byte 12) gives; `size` bytes in all are at hand.
bool ReadHeader(const std::uint8_t* b, std::size_t size, PngHeader* out, std::string* error) {
  if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WEBP", 4) != 0)
    return Fail(error, "not a WebP file (no RIFF WEBP signature)");
  if (size < 20) return Fail(error, "cut short in its first chunk's header (byte 12)");
  const std::uint8_t* chunk = b + 20;
  // What the first chunk holds, as far as the bytes at hand go.
  const std::size_t have = std::min<std::size_t>(size - 20, Le32(b + 16));
  PngHeader h;
  if (std::memcmp(b + 12, "VP8L", 4) == 0) {
    if (have < 5) return Fail(error, "cut short in its lossless header (byte 20)");
    if (chunk[0] != 0x2f) return Fail(error, "lossless header without its signature byte (byte 20)");
    const std::uint32_t bits = Le32(chunk + 1);
    // Both sides are stored less one in 14 bits: 799 stands for 800, so neither can come out as
    // zero here.
    h.w = static_cast<int>(bits & 0x3fff) + 1;
    h.h = static_cast<int>((bits >> 14) & 0x3fff) + 1;
    h.may_be_translucent = (bits >> 28) & 1;
    if (bits >> 29) return Fail(error, "lossless header of an unknown version (byte 24)");
  } else if (std::memcmp(b + 12, "VP8 ", 4) == 0) {
    if (have < 10) return Fail(error, "cut short in its lossy header (byte 20)");
    if ((chunk[0] & 1) != 0) return Fail(error, "lossy data that does not start with a key frame (byte 20)");
    if (chunk[3] != 0x9d || chunk[4] != 0x01 || chunk[5] != 0x2a)
      return Fail(error, "lossy header without its start code (byte 23)");
    // The low 14 bits are the size as it is, the top two a scaling hint: bytes 0x20 0x03 give 800.
    // Zero is possible here, hence the check after the branches.
    h.w = (chunk[6] | chunk[7] << 8) & 0x3fff;
    h.h = (chunk[8] | chunk[9] << 8) & 0x3fff;
    h.may_be_translucent = false;
  } else if (std::memcmp(b + 12, "VP8X", 4) == 0) {
    if (have < 10) return Fail(error, "cut short in its extended header (byte 20)");
    if (chunk[0] & 0x02) return Fail(error, "an animation, not a picture (byte 20)");
    h.may_be_translucent = (chunk[0] & 0x10) != 0;
    h.w = static_cast<int>(Le24(chunk + 4)) + 1;
    h.h = static_cast<int>(Le24(chunk + 7)) + 1;
  } else {
    return Fail(error, "first chunk is neither an image nor an extended header (byte 12)");
  }
  if (h.w < 1 || h.h < 1) return Fail(error, "no pixels (" + std::to_string(h.w) + "x" + std::to_string(h.h) + ")");
  if (out) *out = h;
  return true;
}

}  // namespace

bool LooksLikeWebp(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

bool CheckWebp(const std::vector<std::uint8_t>& bytes, PngHeader* out, std::string* error) {
  const std::uint8_t* b = bytes.data();
  PngHeader h;
  if (!ReadHeader(b, bytes.size(), &h, error)) return false;
  if (Le32(b + 4) + std::size_t{8} != bytes.size())
    return Fail(error, "its RIFF size says " + std::to_string(Le32(b + 4) + std::size_t{8}) + " bytes, the file has " +
                           std::to_string(bytes.size()));
  // An extended header holds no pixels of its own, so the walk must still meet an image chunk
  // behind it.
  bool image = false;
  for (std::size_t at = 12; at < bytes.size();) {
    if (bytes.size() - at < 8) return Fail(error, "cut short in a chunk header (byte " + std::to_string(at) + ")");
    const std::size_t length = Le32(b + at + 4);
    // Compared by subtraction, which cannot wrap because at least 8 bytes are left; adding a huge
    // length to `at` could where size_t has 32 bits.
    if (length > bytes.size() - at - 8)
      return Fail(error, "a chunk runs past the end of the file (byte " + std::to_string(at) + ")");
    if (std::memcmp(b + at, "VP8 ", 4) == 0 || std::memcmp(b + at, "VP8L", 4) == 0) image = true;
    // Chunks are padded to even lengths: one of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  if (!image) return Fail(error, "no image data");
  if (h.w > kMaxPictureW || h.h > kMaxPictureH)
    return Fail(error, std::to_string(h.w) + "x" + std::to_string(h.h) + " is larger than any screen uses (" +
                           std::to_string(kMaxPictureW) + "x" + std::to_string(kMaxPictureH) + ")");
  if (out) *out = h;
  return true;
}

bool ReadWebpSize(const std::string& path, int* w, int* h) {
  std::ifstream in(path, std::ios::binary);
  // Thirty bytes reach the end of the longest header read, 20 + 10. A file that cannot be opened
  // gives a count of 0 and fails the first test.
  std::uint8_t head[30] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  PngHeader header;
  if (!ReadHeader(head, static_cast<std::size_t>(in.gcount()), &header, nullptr)) return false;
  *w = header.w;
  *h = header.h;
  return true;
}

}  // namespace vellaro::sdl
