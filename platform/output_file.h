#pragma once
// Output files opened so that they never hang the run: a pipe (FIFO) that no one reads is
// waited for a short while and then refused, where a plain open would block until a reader
// came. An existing file is emptied only when the caller keeps it, so a run that stops before
// it starts leaves its outputs as they were.
#include <cstdio>
#include <string>

namespace vellaro {

// How long an output that is a pipe waits for its reader.
inline constexpr int kPipeReaderWaitMs = 1000;

// One output, open for writing but not yet emptied.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes a file not kept, and removes it if Open made it.
  ~OutputFile();

  // Opens `path` for writing, making it if it is not there, without emptying it; false with
  // *reason (the system's words, or "a pipe that no one reads") when it cannot. A signal ends
  // the wait for a pipe's reader at once.
  bool Open(const std::string& path, std::string* reason);
  // Empties a regular file that was there and hands the stream over; null with *reason when the
  // file cannot be emptied. The file is the caller's from then on.
  std::FILE* Keep(std::string* reason);

 private:
  std::string path_;
  int fd_ = -1;
  bool made_ = false;  // this Open made the file
};

// Opens `path` emptied, at once (an output written whole in one go: a shot, a drawlist); null
// with *reason as OutputFile::Open says it.
std::FILE* OpenOutputNow(const std::string& path, std::string* reason);

}  // namespace vellaro
