/*
 * Loads a file in 64 KiB pieces, checking the cap before each piece is kept, and throws
 * InputFileError on failure.
 */
#include "platform/input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace vellaro {

namespace {

// 4194304 gives "4 MiB", 1000 gives "1000 bytes".
std::string Limit(std::size_t bytes) {
  if (bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string ReadInputFile(const std::string& path, std::size_t limit) {
  if (path.empty()) throw InputFileError("no file given");
  std::error_code ec;
  // On Linux fopen can open a folder and fail only at the read, so folders are refused first.
  if (std::filesystem::is_directory(path, ec)) throw InputFileError(path + ": is a directory");
  // Cleared so that a stale errno is not reported as the reason.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!f) {
    throw InputFileError(path + ": cannot read (" +
                         (errno != 0 ? std::strerror(errno) : "cannot open") + ")");
  }
  std::string out;
  char buf[64 * 1024];
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, f.get());
    if (n > 0) {
      if (out.size() + n > limit)
        throw InputFileError(path + ": larger than " + Limit(limit) + ", refused");
      out.append(buf, n);
    }
    // A short read means the end or an error, and ferror tells which.
    if (n < sizeof buf) {
      if (std::ferror(f.get()))
        throw InputFileError(path + ": cannot read (" +
                             (errno != 0 ? std::strerror(errno) : "read error") + ")");
      break;
    }
  }
  return out;
}

}  // namespace vellaro
