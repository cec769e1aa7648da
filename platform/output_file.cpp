#include "platform/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace vellaro {

namespace {

constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;
constexpr std::size_t kGather = 64 * 1024;  // bytes gathered before a write

// One try at opening: made anew when it is not there (through a dangling link too), else as it
// is. -1 with errno set when it cannot be opened.
int OpenOnce(const std::string& path, bool* made) {
  int fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
  if (fd >= 0) {
    *made = true;
    return fd;
  }
  if (errno != EEXIST) return -1;
  fd = ::open(path.c_str(), kFlags);
  if (fd >= 0 || errno != ENOENT) return fd;
  // A link whose target is not there: the target is made, as a plain open would.
  fd = ::open(path.c_str(), kFlags | O_CREAT, 0644);
  if (fd >= 0) *made = true;
  return fd;
}

}  // namespace

OutputFile::~OutputFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  if (made_) ::unlink(path_.c_str());
}

bool OutputFile::Open(const std::string& path, std::string* reason) {
  path_ = path;
  // With O_NONBLOCK, a pipe with no reader fails at once (ENXIO) instead of blocking.
  for (int waited = 0;; waited += 10) {
    fd_ = OpenOnce(path, &made_);
    if (fd_ >= 0) break;
    if (errno == ENXIO && waited < kPipeReaderWaitMs) {
      const timespec tick{0, 10'000'000};
      if (::nanosleep(&tick, nullptr) == 0) continue;  // a signal (EINTR): stop waiting
    }
    *reason = errno == ENXIO || errno == EINTR ? std::string("a pipe that no one reads") : std::strerror(errno);
    return false;
  }
  // Written as any file from here on: a pipe's writes wait for its reader.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
  return true;
}

int OutputFile::Release(std::string* reason) {
  struct stat st {};
  if (!made_ && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::ftruncate(fd_, 0) != 0) {
    *reason = std::strerror(errno);
    return -1;
  }
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

std::unique_ptr<OutputStream> OutputFile::Keep(std::string* reason) {
  const int fd = Release(reason);
  return fd < 0 ? nullptr : std::make_unique<OutputStream>(fd);
}

std::FILE* OutputFile::KeepAsFile(std::string* reason) {
  const int fd = Release(reason);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) {
    *reason = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

std::FILE* OpenOutputNow(const std::string& path, std::string* reason) {
  OutputFile out;
  return out.Open(path, reason) ? out.KeepAsFile(reason) : nullptr;
}

OutputStream::~OutputStream() {
  Flush();
  ::close(fd_);
}

bool OutputStream::Write(std::string_view bytes) {
  if (error_ != 0) return false;
  pending_.append(bytes);
  return pending_.size() < kGather || Flush();
}

bool OutputStream::Flush() {
  std::size_t done = 0;
  while (error_ == 0 && done < pending_.size()) {
    const ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n >= 0) {
      done += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      error_ = errno;
    } else {
      // A signal came while a pipe was full: go on once its reader takes more, but a reader that
      // has stopped reading does not hold the run for more than a second.
      pollfd p{fd_, POLLOUT, 0};
      if (::poll(&p, 1, kPipeReaderWaitMs) <= 0) error_ = EINTR;
    }
  }
  pending_.clear();
  return error_ == 0;
}

std::string OutputStream::failure() const { return error_ != 0 ? std::strerror(error_) : ""; }

}  // namespace vellaro
