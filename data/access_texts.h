#pragma once
// The names assistive technology gives to what the app shows without words (the back arrow, the
// options icon, the "tap anywhere" rules, the exit dialog's two app links), each key in the six
// languages. The texts the app draws name themselves.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace vellaro {

class AccessTexts {
 public:
  // Reads the table; throws ContentError naming the file and the faulty entry: a missing or
  // unknown key, a missing or unknown language, an empty text or one with a character refused.
  static AccessTexts Load(const std::string& path);

  // The text of `key` for `idioma` by the selection rule; throws std::out_of_range for an unknown key.
  const std::string& text(const std::string& key, const std::string& idioma) const;

 private:
  std::map<std::string, std::array<std::string, 6>> table_;
};

// Every key of the table, each required.
extern const std::vector<std::string> kAccessKeys;

}  // namespace vellaro
