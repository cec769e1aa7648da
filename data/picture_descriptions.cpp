/*
 * Loads one description per picture and language and refuses any that breaks the wording rules.
 * Load walks test1 to test4, turns away unknown entries before looking for missing ones, and hands
 * each text to DescriptionProblem, which decodes it once and checks characters, then length, then
 * wording. LowerWords folds the words to lower case so that they can be compared with
 * kWeightWords. Accepted texts are stored under the names option_picture builds, and text() finds
 * them by the same names.
 */
#include "data/picture_descriptions.h"

#include <algorithm>
#include <vector>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"
#include "data/round_table.h"
#include "platform/utf8.h"

namespace vellaro {

namespace {

// Matches the ten rounds of four pictures in the round table; the message in Load spells out img40
// and has to change with it.
constexpr int kPictures = 40;  // per test

// Words that would tell the user what a choice scores, by language, in lower case.
const std::map<std::string, std::vector<std::string>> kWeightWords = {
    {"es", {"peso", "pesos", "punto", "puntos", "puntuación", "puntaje", "valor"}},
    {"tr", {"ağırlık", "ağırlığı", "puan", "puanı", "skor", "değer"}},
    {"fr", {"poids", "point", "points", "score", "valeur"}},
    {"it", {"peso", "pesi", "punto", "punti", "punteggio", "valore"}},
    {"pt", {"peso", "pesos", "ponto", "pontos", "pontuação", "valor"}},
    {"en", {"weight", "weights", "point", "points", "score", "scores", "value"}},
};

// Capital letters of Latin script: ASCII, Latin-1 and Latin Extended-A (where capitals and small
// letters alternate, capitals first except in two runs).
bool Capital(char32_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
  if (c >= 0x100 && c <= 0x137) return c % 2 == 0;
  // These two runs are shifted by one, so here the odd code is the capital: 0x139 is one, 0x13A is
  // not.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return c % 2 == 1;
  if (c >= 0x14A && c <= 0x177) return c % 2 == 0;
  return c == 0x178;
}

bool Letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c != 0xD7 && c != 0xF7 && c < 0x250);
}

// Splits at every non-letter. A separator opens a new word only if the last one holds something,
// so "Sol, mar" gives "sol" and "mar" with no empty word between.
std::vector<std::string> LowerWords(const std::vector<CodePoint>& cps) {
  std::vector<std::string> words(1);
  for (const CodePoint& cp : cps) {
    char32_t c = cp.value;
    if (!Letter(c)) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    // In ASCII and Latin-1 the small letter lies 0x20 higher: 0xC9 becomes 0xE9. 0x130 is set
    // apart because the code after it, 0x131, is a different letter, the dotless i.
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    else if (Capital(c) && c >= 0xC0 && c <= 0xDE) c += 0x20;
    else if (Capital(c) && c != 0x130) c += 1;  // Latin Extended-A: the small letter follows
    else if (c == 0x130) c = 'i';
    words.back() += EncodeUtf8(c);
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

}  // namespace

std::string DescriptionProblem(const std::string& text, const std::string& lang) {
  const std::vector<CodePoint> cps = DecodeUtf8(text);
  for (const CodePoint& cp : cps) {
    if (!cp.valid) return ": invalid UTF-8";
    if (cp.value < 0x20 || (cp.value >= 0x7F && cp.value < 0xA0) || cp.value == 0x2028 || cp.value == 0x2029)
      return " holds a line break or control character (a description is one line)";
    if (cp.value >= '0' && cp.value <= '9') return " holds the digit " + EncodeUtf8(cp.value) + " (no digits)";
  }
  // Counts code points, not bytes, and must come before the front() and back() calls below, which
  // need a non-empty list.
  if (cps.size() < 3 || cps.size() > 70)
    return " is " + std::to_string(cps.size()) + " characters long (3 to 70)";
  if (!Capital(cps.front().value)) return " does not start with a capital letter";
  if (cps.back().value == '.') return " ends in a full stop";
  if (cps.front().value == ' ' || cps.back().value == ' ') return " starts or ends with a space";
  const auto& banned = kWeightWords.at(lang);
  // Whole words are compared: in French "point" is refused but "pointe" passes.
  for (const std::string& w : LowerWords(cps))
    if (std::find(banned.begin(), banned.end(), w) != banned.end())
      return " names \"" + w + "\", which gives the picture's weight away";
  return {};
}

PictureDescriptions PictureDescriptions::Load(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  OnlyTestTables(doc, path);
  PictureDescriptions d;
  for (int test = 1; test <= 4; ++test) {
    const toml::table& table = TestTable(doc, path, test);
    const std::string tname = "test" + std::to_string(test);
    for (const auto& [key, node] : table) {
      const std::string_view k = key.str();
      bool known = false;
      // The whole name must match, so "img07" and "img41" are both unknown.
      for (int p = 1; p <= kPictures && !known; ++p) known = k == "img" + std::to_string(p);
      if (!known)
        throw ContentError(PlaceOf(path, &node) + ": unknown entry " + tname + "." + ShownKey(k) +
                           " (the pictures are img1 to img40)");
    }
    for (int p = 1; p <= kPictures; ++p) {
      const std::string shown = tname + ".img" + std::to_string(p);
      const toml::node* node = table.get("img" + std::to_string(p));
      if (!node) throw ContentError(PlaceOf(path, &table) + ": entry " + shown + " is missing");
      // The form first (a table of six texts), then each text by its own language's rules.
      std::array<std::string, 6> texts = ReadLanguageEntry(path, shown, *node, [](const std::string&) { return ""; });
      for (size_t i = 0; i < kLanguages.size(); ++i) {
        const std::string lang(kLanguages[i]);
        // as_table() is null for anything but a table, so the message relies on the form check
        // done first.
        if (const std::string what = DescriptionProblem(texts[i], lang); !what.empty())
          throw ContentError(PlaceOf(path, node->as_table()->get(lang)) + ": entry " + shown + " \"" + lang + "\"" + what);
      }
      d.table_[option_picture(test, p)] = std::move(texts);
    }
  }
  return d;
}

// The pointer refers into table_, so it must not be kept longer than this object.
const std::string* PictureDescriptions::text(const std::string& sprite, const std::string& idioma) const {
  auto it = table_.find(sprite);
  return it == table_.end() ? nullptr : &it->second[language_index(idioma)];
}

}  // namespace vellaro
