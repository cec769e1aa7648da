#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace vellaro {

namespace {

constexpr int kFlags = O_WRONLY | O_NONBLOCK | O_CLOEXEC;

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

std::FILE* OutputFile::Keep(std::string* reason) {
  struct stat st {};
  if (!made_ && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ::ftruncate(fd_, 0) != 0) {
    *reason = std::strerror(errno);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd_, "wb");
  if (!file) {
    *reason = std::strerror(errno);
    return nullptr;
  }
  fd_ = -1;
  return file;
}

std::FILE* OpenOutputNow(const std::string& path, std::string* reason) {
  OutputFile out;
  return out.Open(path, reason) ? out.Keep(reason) : nullptr;
}

}  // namespace vellaro
