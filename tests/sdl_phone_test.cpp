// Desktop phone services: which addresses reach the browser, the language and the device id.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/sdl/desktop/desktop_phone.h"
#include "platform/sdl/desktop/sha256.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

// Stands in for the app's log and keeps each line, so a test can count the lines and search their
// text.
struct RecordingLog : Log {
  void Debug(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

// Stands in for the browser. It records each address it is asked to open, even when `fail` is set,
// so a test can tell an address that was held back from one that was tried.
struct FakeBrowser {
  UrlOpener opener() {
    // The lambda captures `this`, so the FakeBrowser must stay in place and outlive the phone
    // given the opener; the tests declare it before the phone for that reason.
    return [this](const std::string& url, std::string* error) {
      opened.push_back(url);
      if (fail) *error = "no browser";
      return !fail;
    };
  }
  std::vector<std::string> opened;
  bool fail = false;
};

TEST(SdlPhoneTest, OnlyWebAddressesAreOpened) {
  RecordingLog log;
  FakeBrowser browser;
  DesktopPhone phone(std::nullopt, std::nullopt, /*headless=*/false, log, nullptr, browser.opener());
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/file", "", "https://",
                           "httpx://host", "mailto:a@b.c", "https://host/a b", "https://host/\n--flag",
                           "/usr/bin/xterm", "market://details?id=x"};
  for (const char* url : refused) {
    SCOPED_TRACE(url);
    log.lines.clear();
    phone.OpenUrl(url, "_blank", "resizable=0");
    ASSERT_EQ(log.lines.size(), 1u);
    // The address must stand in the line in quotes and unaltered, line break included; for the
    // empty one the search is for two quotes side by side.
    EXPECT_NE(log.lines[0].find(std::string("\"") + url + "\""), std::string::npos) << log.lines[0];
  }
  EXPECT_TRUE(browser.opened.empty());

  log.lines.clear();
  const std::string store = "https://play.google.com/store/apps/details?id=com.vellaro.lovetests";
  phone.OpenUrl(store, "_blank", "resizable=0");
  phone.OpenUrl("http://example.com/", "_blank", "");
  // The scheme is matched without regard to case, yet the browser must get the address exactly as
  // written.
  phone.OpenUrl("HTTPS://EXAMPLE.COM/", "_blank", "");
  EXPECT_EQ(browser.opened, (std::vector<std::string>{store, "http://example.com/", "HTTPS://EXAMPLE.COM/"}));
  EXPECT_TRUE(log.lines.empty());
}

TEST(SdlPhoneTest, HeadlessOpensNothing) {
  RecordingLog log;
  FakeBrowser browser;
  DesktopPhone phone(std::nullopt, std::nullopt, /*headless=*/true, log, nullptr, browser.opener());
  phone.OpenUrl("https://play.google.com/store/apps/dev?id=Vellaro+Apps&hl", "_blank", "resizable=0");
  EXPECT_TRUE(browser.opened.empty());
  EXPECT_TRUE(log.lines.empty());
  // Headless mode does not skip the address check: an acceptable address is dropped silently,
  // while a refused one still leaves its log line.
  phone.OpenUrl("file:///etc/passwd", "_blank", "resizable=0");
  EXPECT_TRUE(browser.opened.empty());
  EXPECT_EQ(log.lines.size(), 1u);
  log.lines.clear();
  phone.ShareText("Try this app\nhttps://play.google.com/store/apps/details?id=x");
  EXPECT_TRUE(log.lines.empty());
}

TEST(SdlPhoneTest, BrowserFailureIsLogged) {
  RecordingLog log;
  FakeBrowser browser;
  browser.fail = true;
  DesktopPhone phone(std::nullopt, std::nullopt, false, log, nullptr, browser.opener());
  phone.OpenUrl("https://example.com/", "_blank", "");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("no browser"), std::string::npos) << log.lines[0];
}

TEST(SdlPhoneTest, OverridesAreAnsweredAsGiven) {
  RecordingLog log;
  // An override holding an empty string differs from no override: the language is answered as ""
  // and not taken from the locale.
  DesktopPhone empty(std::string(""), std::string("ABC"), true, log, nullptr);
  EXPECT_EQ(empty.OsLanguage(), "");
  EXPECT_EQ(empty.DeviceId(), "ABC");
  DesktopPhone odd(std::string("Klingon"), std::nullopt, true, log, nullptr);
  EXPECT_EQ(odd.OsLanguage(), "Klingon");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvGuard {
 public:
  explicit EnvGuard(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      // getenv's pointer may go stale once the environment changes, so the value is copied before
      // unsetenv. An unset variable is saved as nullopt, which keeps it apart from one set to an
      // empty string.
      const char* v = std::getenv(n.c_str());
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(n.c_str());
    }
  }
  ~EnvGuard() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i]) {
        setenv(names_[i].c_str(), saved_[i]->c_str(), 1);
      } else {
        unsetenv(names_[i].c_str());
      }
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<std::optional<std::string>> saved_;
};

TEST(SdlPhoneTest, LanguageComesFromTheDesktopLocale) {
  // LC_ALL and LC_MESSAGES outrank LANG in the usual locale rules, so one set on the machine
  // running the test could decide the answer if it were not cleared.
  EnvGuard env({"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"});
  struct Case {
    const char* lang;
    const char* code;
  } cases[] = {{"Fr_CA.UTF-8", "fr"}, {"tr_TR", "tr"}, {"pt", "pt"}, {"C", ""}};
  RecordingLog log;
  DesktopPhone phone(std::nullopt, std::nullopt, true, log, nullptr);
  for (const Case& c : cases) {
    // The phone was built before LANG had a value and is asked again after each change, so an
    // answer remembered from an earlier call would fail here.
    setenv("LANG", c.lang, 1);
    EXPECT_EQ(phone.OsLanguage(), c.code) << c.lang;
  }
}

bool IsUpperHex32(const std::string& s) {
  return s.size() == 32 && s.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

TEST(SdlPhoneTest, DeviceIdIsAStableHashOfTheMachineId) {
  testing::TempDir tmp;
  // Each temporary stream closes at the end of its statement, so the text is written out before
  // the file is read below.
  std::ofstream(tmp / "a") << "0123456789abcdef0123456789abcdef\n";
  std::ofstream(tmp / "b") << "fedcba9876543210fedcba9876543210\n";
  const std::string a = DeviceIdFromMachineId(tmp / "a");
  EXPECT_TRUE(IsUpperHex32(a)) << a;
  EXPECT_EQ(a, DeviceIdFromMachineId(tmp / "a"));
  EXPECT_NE(a, DeviceIdFromMachineId(tmp / "b"));
  // An id that was merely upper-cased would pass all the checks above; this one rules it out.
  EXPECT_NE(a, "0123456789ABCDEF0123456789ABCDEF") << "the raw machine id must not show";
  const std::string fallback = DeviceIdFromMachineId(tmp / "missing");
  EXPECT_TRUE(IsUpperHex32(fallback)) << fallback;
  EXPECT_EQ(fallback, DeviceIdFromMachineId(tmp / "missing"));

  RecordingLog log;
  DesktopPhone phone(std::nullopt, std::nullopt, true, log, nullptr);
  EXPECT_TRUE(IsUpperHex32(phone.DeviceId()));
  // A second phone must give the same id, so nothing random per object may enter it.
  EXPECT_EQ(phone.DeviceId(), DesktopPhone(std::nullopt, std::nullopt, true, log, nullptr).DeviceId());
}

TEST(SdlPhoneTest, Sha256MatchesKnownDigests) {
  auto hex = [](const std::array<std::uint8_t, 32>& d) {
    std::string s;
    for (auto b : d) {
      char buf[3];
      // The padding to two digits matters: byte 1 must print as "01", as in the digest of "abc",
      // and the buffer's third char holds the terminator.
      std::snprintf(buf, sizeof buf, "%02x", b);
      s += buf;
    }
    return s;
  };
  EXPECT_EQ(hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hex(Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // These 56 bytes, with the padding byte and the 8-byte length, make 65, one more than a 64-byte
  // block, so this case covers a message padded into a second block.
  EXPECT_EQ(hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

}  // namespace
}  // namespace vellaro::sdl
