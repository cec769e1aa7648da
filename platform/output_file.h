#pragma once
// Output files opened so that they never hang the run: a pipe (FIFO) that no one reads is
// waited for a short while and then refused, where a plain open would block until a reader
// came. An existing file is emptied only when the caller keeps it, so a run that stops before
// it starts leaves its outputs as they were.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vellaro {

// How long an output that is a pipe waits for its reader.
inline constexpr int kPipeReaderWaitMs = 1000;

// A long-lived output (the trace, the log, the frame times): bytes gathered and written whole.
// A write that a signal cuts short is taken up again where it stopped, so a stop signal never
// leaves half a line behind; only a pipe whose reader takes nothing for kPipeReaderWaitMs after
// the signal is given up (EINTR).
class OutputStream {
 public:
  // Writes to `fd`, which it closes.
  explicit OutputStream(int fd) : fd_(fd) {}
  OutputStream(const OutputStream&) = delete;
  OutputStream& operator=(const OutputStream&) = delete;
  // Flushes and closes.
  ~OutputStream();

  // Adds `bytes`, writing once enough has gathered; false once a write has failed.
  bool Write(std::string_view bytes);
  // Writes everything gathered; false once a write has failed.
  bool Flush();
  // The system's reason for the first failed write, or empty.
  std::string failure() const;

 private:
  int fd_;
  std::string pending_;
  int error_ = 0;  // errno of the first failed write
};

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
  std::unique_ptr<OutputStream> Keep(std::string* reason);
  // The same as a C stream (for an output written whole at once).
  std::FILE* KeepAsFile(std::string* reason);

 private:
  // Empties the file as Keep says and hands its descriptor over; -1 with *reason.
  int Release(std::string* reason);

  std::string path_;
  int fd_ = -1;
  bool made_ = false;  // this Open made the file
};

// Opens `path` emptied, at once (an output written whole in one go: a shot, a drawlist); null
// with *reason as OutputFile::Open says it.
std::FILE* OpenOutputNow(const std::string& path, std::string* reason);

}  // namespace vellaro
