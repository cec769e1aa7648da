#pragma once
// The app's storage on the desktop: plain files in one folder.
#include <optional>
#include <string>

#include "platform/services.h"

namespace vellaro::sdl {

class DesktopStorage : public Storage {
 public:
  // Uses `dir` (created with its parents if missing), or the user's per-app folder when none is
  // given. Throws std::runtime_error naming the folder when it cannot be made.
  DesktopStorage(const std::optional<std::string>& dir, Log& log);

  bool FileExists(const std::string& name) override;
  bool CreateEmptyFile(const std::string& name) override;

  const std::string& Folder() const { return folder_; }

  // A plain file name: not empty, not "." or "..", no '/', '\\' or NUL.
  static bool IsPlainName(const std::string& name);

 private:
  bool CheckName(const std::string& name, const char* operation);

  std::string folder_;  // ends without a separator
  Log& log_;
};

}  // namespace vellaro::sdl
