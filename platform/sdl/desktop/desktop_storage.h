#pragma once
// The app's storage on the desktop: plain files in one folder.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

namespace vellaro::sdl {

class DesktopStorage : public Storage {
 public:
  // Says one line to the user (by default "vellaro: LINE" on standard error).
  using Warn = std::function<void(const std::string& line)>;

  // Uses `dir` (created with its parents if missing), or the user's per-app folder when none is
  // given. Throws std::runtime_error naming the folder when it cannot be made.
  DesktopStorage(const std::optional<std::string>& dir, Log& log, Warn warn = {});
  // Tries once more to write what could not be written.
  ~DesktopStorage() override;

  // A file counts when it is a plain file in the folder, or a link to one inside the folder, or
  // one whose creation failed in this run (the answer is kept until the run ends).
  bool FileExists(const std::string& name) override;
  // Creates the file without following a link (a link out of the folder is never written
  // through) and without truncating. On failure the name is kept for the run, the user is told
  // once, and RetryUnwritten tries again.
  bool CreateEmptyFile(const std::string& name) override;
  // Tries again to create the files that could not be created; true when none is left.
  bool RetryUnwritten();
  // The last try, as the app ends: what still cannot be created is given up, one line for
  // each ("PATH (REASON)"), and not tried again.
  std::vector<std::string> GiveUpUnwritten();

  const std::string& Folder() const { return folder_; }

  // A plain file name: not empty, not "." or "..", no '/', '\\' or NUL.
  static bool IsPlainName(const std::string& name);

 private:
  bool CheckName(const std::string& name, const char* operation);
  // Creates `name`; on failure the reason, else empty.
  std::string Create(const std::string& name);

  std::string folder_;  // ends without a separator
  Log& log_;
  Warn warn_;
  std::map<std::string, std::string> unwritten_;  // created in this run only in memory: name, why
};

}  // namespace vellaro::sdl
