#pragma once
// The page texts: the words of the web page around the app (loading, failure, the landscape
// notice, after the end) and the copy notice, each key in the six languages. The browser build's
// page gets them at build time (web/make_page.py); the app reads them for the copy notice.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace vellaro {

class PageTexts {
 public:
  // Reads the table; throws ContentError naming the file and the faulty entry: a missing or
  // unknown key, a missing, unknown or empty language text, and whatever the interface texts
  // refuse (a character the fonts lack, a text too long).
  static PageTexts Load(const std::string& path);

  // The text of `key` for `idioma` by the selection rule; throws std::out_of_range for an unknown key.
  const std::string& text(const std::string& key, const std::string& idioma) const;

 private:
  std::map<std::string, std::array<std::string, 6>> table_;
};

// Every key of the table, each required.
extern const std::vector<std::string> kPageKeys;

}  // namespace vellaro
