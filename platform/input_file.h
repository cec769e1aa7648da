#pragma once
// Whole input files read from outside (scripts, settings, content): capped in size, and every
// failure is one line naming the file.
#include <cstddef>
#include <stdexcept>
#include <string>

namespace vellaro {

// Larger input files are refused: the real ones are a few kilobytes.
inline constexpr std::size_t kMaxInputFileBytes = 4u << 20;

// A file that cannot be used as input; the message is "PATH: problem" ("no file given" for an
// empty path).
class InputFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The bytes of `path`, read to its end but never beyond `limit`. Throws InputFileError for an
// empty path, a folder, a file that cannot be opened or read, and one over the limit.
std::string ReadInputFile(const std::string& path, std::size_t limit = kMaxInputFileBytes);

}  // namespace vellaro
