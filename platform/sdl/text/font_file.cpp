/*
 * Finds out whether a font file is whole by comparing its table directory with its size. It checks
 * the size, the header and then the records in turn, and returns a message at the first problem;
 * an empty string means none was found.
 */
#include "platform/sdl/text/font_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vellaro::sdl {

namespace {

std::uint32_t Be32(const std::vector<unsigned char>& b, std::size_t at) {
  return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) |
         (std::uint32_t(b[at + 2]) << 8) | std::uint32_t(b[at + 3]);
}

}  // namespace

std::string FontFileProblem(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (!ec && bytes > kMaxFontFileBytes)
    return std::to_string(bytes) + " bytes, more than a font file may hold (" + std::to_string(kMaxFontFileBytes >> 20) +
           " MiB)";
  // Only the table directory is read: the tables themselves are FreeType's to read.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "cannot read it";
  const auto end_at = in.tellg();
  if (end_at < 0) return "cannot read it";
  const std::size_t size = static_cast<std::size_t>(end_at);
  in.seekg(0);
  auto read = [&](std::size_t n) {
    std::vector<unsigned char> head(std::min(n, size));
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    return in ? head : std::vector<unsigned char>{};
  };
  // read gives back fewer than n bytes for a shorter file and none on a failed read. Testing size
  // first lets a short file have its own message.
  std::vector<unsigned char> b = read(12);
  if (size < 12) return "only " + std::to_string(size) + " bytes, too short for a font";
  if (b.size() < 12) return "cannot read it";
  const std::uint32_t version = Be32(b, 0);
  if (version != 0x00010000 && version != 0x4F54544F /* OTTO */ && version != 0x74727565 /* true */)
    return "not a TrueType or OpenType font";
  // The table count is 16 bits wide, so the directory is at most 12 + 16 * 65535 = 1048572 bytes.
  const std::size_t tables = (std::size_t(b[4]) << 8) | b[5];
  if (tables == 0) return "its table directory is empty";
  if (12 + 16 * tables > size) return "its table directory is cut short";
  in.seekg(0);
  b = read(12 + 16 * tables);
  if (b.size() < 12 + 16 * tables) return "cannot read it";
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t rec = 12 + 16 * i;
    const std::string tag(b.begin() + static_cast<long>(rec), b.begin() + static_cast<long>(rec) + 4);
    // Offset and length sit at bytes 8 and 12 of a 16-byte record. The sum is 64 bits wide because
    // in 32 bits 0xFFFFFFF0 + 0x20 would wrap to 0x10 and pass the test.
    const std::uint64_t end = std::uint64_t(Be32(b, rec + 8)) + Be32(b, rec + 12);
    if (end > size)
      return "table " + tag + " ends at byte " + std::to_string(end) + " but the file has " +
             std::to_string(size) + " bytes (cut short?)";
  }
  return "";
}

}  // namespace vellaro::sdl
