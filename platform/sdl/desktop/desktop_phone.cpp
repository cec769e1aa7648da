/*
 * Answers the app's phone services from the desktop or, in the browser build, from the web
 * helpers. Constructor overrides win for language and device id; otherwise the id is worked out
 * once and kept, while the language is asked for at each call. An address must pass the scheme
 * check before it reaches the opener, and the toast after a copy is worded by the same language
 * answer. On the desktop, a failed open or copy ends in a debug line, not in an error for the
 * caller.
 */
#include "platform/sdl/desktop/desktop_phone.h"

#include <SDL.h>
#include <unistd.h>

#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/desktop/sha256.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/web_browser.h"
#endif

namespace vellaro::sdl {
namespace {

// The system's browser; in the browser build a new tab, opened within the touch's release.
bool OpenInBrowser(const std::string& url, std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)error;
  web::OpenInNewTab(url);
  return true;
#else
  if (SDL_OpenURL(url.c_str()) == 0) return true;
  *error = SDL_GetError();
  return false;
#endif
}

std::string Trimmed(const std::string& s) {
  const auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  const auto end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

// Uses the first 16 bytes of the digest, high half first: a byte 0x3F adds "3F", which makes 32
// digits.
std::string HexId(std::string_view seed) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto digest = Sha256(seed);
  std::string out;
  for (int i = 0; i < 16; ++i) {
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 0xF];
  }
  return out;
}

}  // namespace

// An empty `opener` is replaced here, so OpenUrl calls `opener_` without testing it. `log` and
// `backend` are not owned and must outlive this object.
DesktopPhone::DesktopPhone(std::optional<std::string> language,
                           std::optional<std::string> device_id, bool headless, Log& log,
                           SdlBackend* backend, UrlOpener opener)
    : language_(std::move(language)),
      device_id_(std::move(device_id)),
      headless_(headless),
      log_(log),
      backend_(backend),
      opener_(opener ? std::move(opener) : UrlOpener(OpenInBrowser)) {}

std::string DesktopPhone::OsLanguage() { return language_ ? *language_ : PreferredLanguage(); }

// A derived id goes into the field an override would fill, so later calls return it without
// deriving it again.
std::string DesktopPhone::DeviceId() {
#ifdef __EMSCRIPTEN__
  if (!device_id_) device_id_ = web::StoredDeviceId();
#else
  if (!device_id_) device_id_ = DeviceIdFromMachineId("/etc/machine-id");
#endif
  return *device_id_;
}

bool DesktopPhone::IsWebAddress(const std::string& url) {
  std::string lower;
  for (char c : url.substr(0, 8)) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  if (url.size() == rest) return false;  // no host
  // No spaces or control characters: the address goes to another program whole.
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the `<= 0x20` test.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F) return false;
  }
  return true;
}

void DesktopPhone::OpenUrl(const std::string& url, const std::string& target,
                           const std::string& options) {
  (void)target, (void)options;  // the desktop browser decides how its window looks
  // Checked before headless mode, so a refused address is logged there too.
  if (!IsWebAddress(url)) {
    log_.Debug("OpenUrl: refused \"" + url + "\": only http:// and https:// addresses are opened");
    return;
  }
  if (headless_) return;
  std::string error;
  if (!opener_(url, &error)) log_.Debug("OpenUrl: could not open " + url + ": " + error);
}

void DesktopPhone::ShareText(const std::string& text) {
  if (headless_) return;
#ifdef __EMSCRIPTEN__
  if (web::ShareOrCopy(text) && backend_) backend_->ShowToast(CopiedNotice());
  return;
#endif
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    log_.Debug(std::string("ShareText: could not copy to the clipboard: ") + SDL_GetError());
    return;
  }
  if (backend_) backend_->ShowToast(CopiedNotice());
}

std::string DesktopPhone::CopiedNotice() {
  return copied_notice_ ? copied_notice_(OsLanguage()) : "Copied to clipboard";
}

std::string PreferredLanguage() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return "";
  std::string code;
  // SDL ends the list with an entry whose language is null, so the first entry can be read even
  // when the list is empty.
  if (locales[0].language) {
    const std::string lang = locales[0].language;
    if (lang.size() >= 2 && std::isalpha(static_cast<unsigned char>(lang[0])) &&
        std::isalpha(static_cast<unsigned char>(lang[1]))) {
      code = {static_cast<char>(std::tolower(static_cast<unsigned char>(lang[0]))),
              static_cast<char>(std::tolower(static_cast<unsigned char>(lang[1])))};
    }
  }
  // The list and its strings are one allocation, freed only after the code has been copied out.
  SDL_free(locales);
  return code;
}

std::string DeviceIdFromMachineId(const std::string& machine_id_path) {
  std::ifstream in(machine_id_path);
  std::string id;
  if (in) {
    std::ostringstream ss;
    ss << in.rdbuf();
    // The hash covers each byte, so a newline left at the end would change the id.
    id = Trimmed(ss.str());
  }
  if (id.empty()) {
    char host[256] = {};
    // One byte less than the array is offered, so a cut-off name still ends in zero.
    if (gethostname(host, sizeof host - 1) == 0) id = std::string("host:") + host;
  }
  // A fixed prefix keeps this id apart from other ids derived from the same machine id.
  return HexId("vellaro-device-id:" + id);
}

}  // namespace vellaro::sdl
