#pragma once
// The phone services on the desktop: locale, a device id from the machine id, the browser and
// the clipboard.
#include <functional>
#include <optional>
#include <string>

#include "platform/services.h"

namespace vellaro::sdl {

class SdlBackend;

// Opens an address in the system browser; false on failure (with a reason in *error).
using UrlOpener = std::function<bool(const std::string& url, std::string* error)>;

class DesktopPhone : public Phone {
 public:
  // `language` and `device_id` override what the desktop would answer (an empty language is kept
  // as given). `backend` shows the share toast and may be null. `opener` defaults to SDL's.
  DesktopPhone(std::optional<std::string> language, std::optional<std::string> device_id,
               bool headless, Log& log, SdlBackend* backend, UrlOpener opener = {});

  std::string OsLanguage() override;
  std::string DeviceId() override;
  // Opens only http:// and https:// addresses, and never in headless mode.
  void OpenUrl(const std::string& url, const std::string& target,
               const std::string& options) override;
  // Copies the text to the clipboard and shows a toast (window mode only).
  void ShareText(const std::string& text) override;

  // The copy notice in the language the phone answers (its OsLanguage), once the app's texts are
  // loaded; until then, and without one, the notice is English.
  using NoticeText = std::function<std::string(const std::string& os_language)>;
  void SetCopiedNotice(NoticeText notice) { copied_notice_ = std::move(notice); }

  // Whether `url` is an http or https address that may be handed to the browser.
  static bool IsWebAddress(const std::string& url);

 private:
  std::optional<std::string> language_;
  std::optional<std::string> device_id_;
  bool headless_;
  Log& log_;
  SdlBackend* backend_;
  UrlOpener opener_;
  NoticeText copied_notice_;

  std::string CopiedNotice();
};

// The two-letter code (lower case) of the desktop's first preferred language, or "".
std::string PreferredLanguage();

// A stable 32-digit upper-case hex id derived from the machine id in `machine_id_path` (a hash:
// the id itself is never exposed), or from the host name when that file cannot be read.
std::string DeviceIdFromMachineId(const std::string& machine_id_path);

}  // namespace vellaro::sdl
