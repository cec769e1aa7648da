#include "platform/sdl/desktop/desktop_storage.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/web_browser.h"
#endif

namespace vellaro::sdl {
namespace fs = std::filesystem;

namespace {

const char* const kNotAFile = "it is not a regular file";

std::string DefaultFolder() {
#ifdef __EMSCRIPTEN__
  return web::kStorageFolder;
#endif
  // An empty or relative XDG_DATA_HOME or HOME is no folder (the XDG rules say to ignore such a
  // XDG_DATA_HOME); left set, the per-app folder would be made at the file system's root or
  // wherever the run started.
  for (const char* name : {"XDG_DATA_HOME", "HOME"})
    if (const char* dir = std::getenv(name); dir && dir[0] != '/') unsetenv(name);
  char* pref = SDL_GetPrefPath("vellaro", "vellaro");
  if (!pref) {
    throw std::runtime_error(std::string("cannot find or create the user's storage folder (") + SDL_GetError() +
                             "); give one with --storage DIR");
  }
  std::string folder = pref;
  SDL_free(pref);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

// Whether `p` is `folder` or lies inside it, both as the file system resolves them.
bool Inside(const fs::path& p, const fs::path& folder) {
  std::error_code ec;
  const fs::path f = fs::canonical(folder, ec);
  if (ec) return false;
  const fs::path rel = p.lexically_relative(f);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

DesktopStorage::DesktopStorage(const std::optional<std::string>& dir, Log& log, Warn warn)
    : log_(log), warn_(std::move(warn)) {
  if (!warn_) warn_ = [](const std::string& line) { std::cerr << "vellaro: " << line << '\n'; };
  if (!dir) {
    folder_ = DefaultFolder();
    return;
  }
  if (dir->empty()) throw std::runtime_error("storage folder: the folder name is empty");
  folder_ = *dir;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec || !fs::is_directory(folder_, ec)) {
    throw std::runtime_error("cannot create storage folder " + folder_ + ": " +
                             (ec ? ec.message() : std::string("not a folder")));
  }
}

DesktopStorage::~DesktopStorage() { RetryUnwritten(); }

bool DesktopStorage::IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

bool DesktopStorage::CheckName(const std::string& name, const char* operation) {
  if (IsPlainName(name)) return true;
  log_.Debug(std::string(operation) + ": refused file name \"" + name +
             "\" (only a plain name inside the storage folder is allowed)");
  return false;
}

bool DesktopStorage::FileExists(const std::string& name) {
  if (!CheckName(name, "FileExists")) return false;
  if (unwritten_.count(name)) return true;
  const fs::path path = fs::path(folder_) / name;
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(path, ec);
  if (fs::is_regular_file(own)) return true;
  if (!fs::is_symlink(own)) return false;
  // A link counts only when it leads to a plain file inside the folder.
  const fs::path target = fs::canonical(path, ec);
  return !ec && fs::is_regular_file(target, ec) && Inside(target, folder_);
}

std::string DesktopStorage::Create(const std::string& name) {
  const std::string path = (fs::path(folder_) / name).string();
  // O_NOFOLLOW: a link in the folder's place (dangling, a loop, to a device) is never written
  // through; O_APPEND without O_TRUNC: an existing file is kept as it is; O_NONBLOCK: a pipe in
  // its place does not hold the open until someone reads it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int err = errno;
    if (err == ENXIO) return kNotAFile;  // a pipe with no reader
    return err == ELOOP ? std::string("it is a link, which is not followed") : std::strerror(err);
  }
  struct stat st {};
  const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (::close(fd) != 0) return std::strerror(errno);
  if (!plain) return kNotAFile;  // a pipe, a socket or a device: nothing is kept in it
#ifdef __EMSCRIPTEN__
  web::SyncStorage();
#endif
  return {};
}

bool DesktopStorage::CreateEmptyFile(const std::string& name) {
  if (!CheckName(name, "CreateEmptyFile")) return false;
  if (unwritten_.count(name)) return false;  // already said; tried again at the end
  if (FileExists(name)) return true;
  const std::string reason = Create(name);
  if (reason.empty()) return true;
  const std::string path = (fs::path(folder_) / name).string();
  log_.Debug("CreateEmptyFile: cannot create " + path + ": " + reason);
  unwritten_[name] = reason;
  warn_("storage: cannot write " + path + " (" + reason +
        "); the answer is kept for this run and written when the app ends if it can be");
  return false;
}

bool DesktopStorage::RetryUnwritten() {
  for (auto it = unwritten_.begin(); it != unwritten_.end();) {
    std::string reason = Create(it->first);
    if (reason.empty()) {
      it = unwritten_.erase(it);
    } else {
      it->second = std::move(reason);
      ++it;
    }
  }
  return unwritten_.empty();
}

std::vector<std::string> DesktopStorage::GiveUpUnwritten() {
  RetryUnwritten();
  std::vector<std::string> lost;
  for (const auto& [name, reason] : unwritten_)
    lost.push_back((fs::path(folder_) / name).string() + " (" + reason + ")");
  unwritten_.clear();
  return lost;
}

}  // namespace vellaro::sdl
