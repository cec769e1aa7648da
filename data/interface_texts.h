#pragma once
// The interface text table: every key with its text in each of the six languages.
#include <array>
#include <map>
#include <string>
#include <vector>

namespace vellaro {

class InterfaceTexts {
 public:
  // Reads the table; throws ContentError naming the file and the faulty entry: a missing or
  // unknown key, a missing or unknown language, a text with a character the fonts lack or longer
  // than kMaxTableTextChars.
  static InterfaceTexts Load(const std::string& path);

  // The text of `key` for `idioma` by the selection rule; throws std::out_of_range for an unknown key.
  const std::string& text(const std::string& key, const std::string& idioma) const;
  std::vector<std::string> keys() const;

 private:
  std::map<std::string, std::array<std::string, 6>> table_;
};

// The keys the app draws or hands out; the table must hold every one of them.
extern const std::vector<std::string> kInterfaceKeys;

// The round counter: the round number in decimal digits, then "/10".
std::string txt_round_counter(int round);

}  // namespace vellaro
