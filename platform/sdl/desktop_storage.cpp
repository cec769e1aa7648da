/*
 * Answers whether a named file exists in one folder and creates empty files there; a file's
 * presence is all this code reads or writes. The constructor settles folder_ once and throws if it
 * cannot be used. Both file operations then pass the name through CheckName before joining it to
 * folder_, and report trouble by returning false.
 */
#include "platform/sdl/desktop_storage.h"

#include <SDL.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include "platform/sdl/web_browser.h"
#endif

namespace vellaro::sdl {
namespace fs = std::filesystem;

namespace {

std::string DefaultFolder() {
#ifdef __EMSCRIPTEN__
  return web::kStorageFolder;
#endif
  char* pref = SDL_GetPrefPath("vellaro", "vellaro");
  if (!pref) {
    throw std::runtime_error(std::string("cannot find or create the user's storage folder: ") +
                             SDL_GetError());
  }
  // Copied before SDL_free releases the buffer. SDL's path ends in a separator, which the loop
  // strips: "/data/vellaro/" becomes "/data/vellaro", while a lone "/" stays.
  std::string folder = pref;
  SDL_free(pref);
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace

DesktopStorage::DesktopStorage(const std::optional<std::string>& dir, Log& log) : log_(log) {
  if (!dir) {
    folder_ = DefaultFolder();
    return;
  }
  if (dir->empty()) throw std::runtime_error("storage folder: the folder name is empty");
  folder_ = *dir;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // A failed create skips the second test, so its error is still in ec for the message.
  if (ec || !fs::is_directory(folder_, ec)) {
    throw std::runtime_error("cannot create storage folder " + folder_ + ": " +
                             (ec ? ec.message() : std::string("not a folder")));
  }
}

bool DesktopStorage::IsPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 keeps the NUL in the set; without it the string would end there. "a/b" is
  // refused, "..a" passes.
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
  std::error_code ec;
  // This test follows links, so a link to a regular file counts. An error reads as false.
  return fs::is_regular_file(fs::path(folder_) / name, ec);
}

bool DesktopStorage::CreateEmptyFile(const std::string& name) {
  if (!CheckName(name, "CreateEmptyFile")) return false;
  const std::string path = (fs::path(folder_) / name).string();
  // Append mode creates a missing file and never truncates an existing one.
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) {
    log_.Debug("CreateEmptyFile: cannot create " + path + ": " + std::strerror(errno));
    return false;
  }
  if (std::fclose(f) != 0) {
    log_.Debug("CreateEmptyFile: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
#ifdef __EMSCRIPTEN__
  web::SyncStorage();
#endif
  return true;
}

}  // namespace vellaro::sdl
