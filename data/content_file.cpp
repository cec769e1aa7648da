/*
 * Turns a content file into a checked TOML tree and words the errors for whatever breaks its form.
 * ReadContentFile comes first; the table loaders then walk the tree and hand each entry to
 * ReadLanguageEntry, which applies the text check its caller passes in. Failures end as a
 * ContentError whose message starts with the place from PlaceOf where a node is at hand. Parts
 * quoted from the file are escaped or shown by number, to keep a message on one line.
 */
#include "data/content_file.h"

#include <algorithm>
#include <cstdio>

#include "data/content_error.h"
#include "data/languages.h"
#include "platform/input_file.h"
#include "platform/utf8.h"

namespace vellaro {

namespace {

// Swaps each line break for one space, since the reader's and the parser's messages may span
// lines.
std::string OneLine(std::string s) {
  std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return s;
}

// Letters and marks beyond plain ASCII that the fonts are chosen to draw; U+00A0 is the
// no-break space French sets before ? ! : ;.
const std::u32string kExtraLetters = U"¿¡´’…ÀÂÇÈÉÊÖàáâãçèéêìíîòóôõöùúûüğİıŞş\u00A0";

// Tabs and carriage returns fall through both tests to the letter list, which lacks them, so they
// are refused.
bool Allowed(char32_t c) {
  if (c == '\n') return true;
  if (c >= 0x20 && c < 0x7F) return c != '#';
  return kExtraLetters.find(c) != std::u32string::npos;
}

}  // namespace

std::string CharacterProblem(const std::string& text) {
  // Stops at the first refused character, so a text with several faults reports them one load at a
  // time.
  for (const CodePoint& cp : DecodeUtf8(text)) {
    if (cp.valid && Allowed(cp.value)) continue;
    // A control character (a carriage return, an escape, a C1 code or a line separator) is shown
    // by its number: as itself it would break the message's line.
    const bool control = cp.value < 0x20 || (cp.value >= 0x7F && cp.value < 0xA0) || cp.value == 0x2028 ||
                         cp.value == 0x2029 || cp.value == 0x85;
    char number[16];
    // Pads to at least four digits: an escape, 0x1B, becomes U+001B. Sixteen bytes hold even eight
    // hex digits with the prefix and the end mark.
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(cp.value));
    const std::string shown = !cp.valid ? "(invalid UTF-8)" : control ? number : "'" + EncodeUtf8(cp.value) + "'";
    return "character " + shown + " is not allowed";
  }
  return {};
}

std::string TableTextProblem(const std::string& text) {
  // Characters are checked first, so a text that is both too long and badly spelled reports the
  // character.
  if (const std::string problem = CharacterProblem(text); !problem.empty()) return ": " + problem;
  // Counts code points, not bytes: "é" takes two bytes in UTF-8 but counts as one.
  if (const std::size_t n = DecodeUtf8(text).size(); n > kMaxTableTextChars)
    return ": " + std::to_string(n) + " characters, more than a text may have (" + std::to_string(kMaxTableTextChars) +
           ")";
  return {};
}

toml::table ReadContentFile(const std::string& path) {
  std::string text;
  try {
    text = ReadInputFile(path);
  } catch (const InputFileError& e) {
    throw ContentError(OneLine(e.what()));
  }
  try {
    return toml::parse(text, path);
  } catch (const toml::parse_error& e) {
    const auto line = e.source().begin.line;
    const std::string place = line > 0 ? path + ":" + std::to_string(line) : path;
    throw ContentError(OneLine(place + ": " + std::string(e.description())));
  }
}

// A table that is absent passes here; TestTable reports it when that test is asked for.
void OnlyTestTables(const toml::table& doc, const std::string& path) {
  for (const auto& [key, node] : doc) {
    const std::string_view k = key.str();
    if (k != "test1" && k != "test2" && k != "test3" && k != "test4")
      throw ContentError(PlaceOf(path, &node) + ": unknown table " + ShownKey(k) +
                         " (the tests are test1 to test4)");
  }
}

const toml::table& TestTable(const toml::table& doc, const std::string& path, int test) {
  const std::string name = "test" + std::to_string(test);
  const toml::node* node = doc.get(name);
  if (!node) throw ContentError(path + ": " + name + " is missing");
  const toml::table* table = node->as_table();
  if (!table) throw ContentError(PlaceOf(path, node) + ": " + name + " is " + KindOf(*node) + ", not a table");
  return *table;
}

std::string PlaceOf(const std::string& path, const toml::node* node) {
  if (node == nullptr || node->source().begin.line == 0) return path;
  return path + ":" + std::to_string(node->source().begin.line);
}

std::string ShownKey(std::string_view key) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : key) {
    // Without the unsigned cast, bytes from 0x80 up could be negative, pass the control test below
    // and break UTF-8 letters apart.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      // High half first, then low: 0x1B gives 1 and B, shown as \x1B.
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string KindOf(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return "a table";
    case toml::node_type::array: return "a list";
    case toml::node_type::string: return "a text";
    case toml::node_type::integer: return "a whole number";
    case toml::node_type::floating_point: return "a number";
    case toml::node_type::boolean: return "true or false";
    case toml::node_type::date:
    case toml::node_type::time:
    case toml::node_type::date_time: return "a date or time";
    default: return "nothing";
  }
}

std::array<std::string, 6> ReadLanguageEntry(const std::string& path, const std::string& shown, const toml::node& node,
                                             const std::function<std::string(const std::string&)>& problem) {
  const auto* entry = node.as_table();
  if (!entry)
    throw ContentError(PlaceOf(path, &node) + ": entry " + shown + " is " + KindOf(node) + ", not a table");
  // A key that is no language is a typo (a text that would never show): refused.
  for (const auto& [lang_key, lang_node] : *entry)
    if (std::find(kLanguages.begin(), kLanguages.end(), lang_key.str()) == kLanguages.end())
      throw ContentError(PlaceOf(path, &lang_node) + ": entry " + shown + " has an unknown key " +
                         ShownKey(lang_key.str()) + " (known: es, tr, fr, it, pt, en)");
  std::array<std::string, 6> texts;
  // Slot i holds the text of kLanguages[i] whatever order the file uses, so lookups by language
  // index depend on this order. The unknown keys were refused first, so a misspelled language is
  // named itself instead of being reported as missing.
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    const std::string lang(kLanguages[i]);
    const toml::node* v = entry->get(lang);
    if (!v) throw ContentError(PlaceOf(path, entry) + ": entry " + shown + " has no \"" + lang + "\" text");
    if (!v->is_string())
      throw ContentError(PlaceOf(path, v) + ": entry " + shown + " \"" + lang + "\" is " + KindOf(*v) +
                         ", not a text");
    // The string check above guarantees that the optional holds a value.
    texts[i] = *v->value<std::string>();
    if (const std::string what = problem(texts[i]); !what.empty())
      throw ContentError(PlaceOf(path, v) + ": entry " + shown + " \"" + lang + "\"" + what);
  }
  return texts;
}

}  // namespace vellaro
