/*
 * Loads the tests' texts in two stages. LoadFile checks the structure and throws at the first
 * fault, with Place naming the file, line and item; CheckForm then measures the finished texts and
 * collects its complaints in a list. LoadLanguage runs both for one language and throws the first
 * complaint, and Load repeats that for the six languages. get() picks a test's texts by language,
 * while result_band works from the total alone.
 */
#include "data/test_content.h"

#include <toml++/toml.h>

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"
#include "platform/utf8.h"

namespace vellaro {

namespace {

// The lines of a text split at "\n" (a trailing "\n" gives a last empty line).
std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> out;
  size_t start = 0;
  // An empty text gives one empty line, never none, so callers may use front() and back(). A text
  // of "a", two line breaks and "b" gives "a", "" and "b".
  for (size_t nl; (nl = s.find('\n', start)) != std::string::npos; start = nl + 1)
    out.push_back(s.substr(start, nl - start));
  out.push_back(s.substr(start));
  return out;
}

// Where an item sits, for messages: "PATH:LINE: item" (the line of `node`, else of `parent`).
struct Place {
  // Held by reference, so a Place must not outlive the path it was made with.
  const std::string& path;
  std::string item;
  std::string operator()(const toml::node* node, const toml::node* parent = nullptr) const {
    return PlaceOf(path, node ? node : parent) + ": " + item;
  }
};

// A text is a string or a list of pieces joined end to end.
std::string read_text(const toml::node* node, const toml::node* parent, const Place& at) {
  if (node == nullptr) throw ContentError(at(nullptr, parent) + " is missing");
  if (auto s = node->value<std::string>()) return *s;
  if (const auto* arr = node->as_array()) {
    std::string out;
    // Nothing is put between pieces, so each must bring its own blank or line break: "uno " and
    // "dos" make "uno dos".
    for (const auto& piece : *arr) {
      auto s = piece.value<std::string>();
      if (!s) throw ContentError(at(&piece) + " has a piece that is " + KindOf(piece) + ", not a text");
      out += *s;
    }
    // A list holding one empty string passes here; judging an empty text is left to CheckForm.
    if (arr->empty()) throw ContentError(at(node) + " is an empty list");
    return out;
  }
  throw ContentError(at(node) + " is " + KindOf(*node) + ", not a text");
}

// Keys of `table` other than `known` are refused (a typo would otherwise go unseen).
void only_keys(const toml::table& table, std::initializer_list<std::string_view> known,
               const Place& at) {
  for (const auto& [key, node] : table) {
    if (std::find(known.begin(), known.end(), key.str()) != known.end()) continue;
    std::string list;
    for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    throw ContentError(at(&node) + " has an unknown key " + ShownKey(key.str()) + " (known: " +
                       list + ")");
  }
}

void check_chars(const std::string& text, const std::string& item,
                 std::vector<std::string>& problems) {
  const std::string problem = CharacterProblem(text);
  if (!problem.empty()) problems.push_back(item + ": " + problem);
}

// Adds each breach to the list instead of stopping, and both line limits are themselves allowed.
void check_lines(const std::string& text, const std::string& item, size_t min_lines,
                 size_t max_lines, size_t max_chars, std::vector<std::string>& problems) {
  auto lines = split_lines(text);
  if (lines.size() < min_lines || lines.size() > max_lines)
    problems.push_back(item + ": " + std::to_string(lines.size()) + " lines (" +
                       std::to_string(min_lines) + " to " + std::to_string(max_lines) + " allowed)");
  for (size_t i = 0; i < lines.size(); ++i) {
    // Characters are code points: "año" counts 3 although it takes 4 bytes.
    size_t n = DecodeUtf8(lines[i]).size();
    if (n > max_chars)
      problems.push_back(item + ": line " + std::to_string(i + 1) + " has " + std::to_string(n) +
                         " characters (at most " + std::to_string(max_chars) + ")");
    // A line of blanks alone is caught here too; it is not empty, so it would not count as a
    // paragraph break.
    if (!lines[i].empty() && lines[i].back() == ' ')
      problems.push_back(item + ": line " + std::to_string(i + 1) + " ends with a blank");
  }
}

// Paragraph texts: short paragraphs separated by single empty lines, none at the ends.
void check_paragraphs(const std::string& text, const std::string& item,
                      std::vector<std::string>& problems) {
  // The 9 to 12 lines include the empty ones between paragraphs.
  check_lines(text, item, 9, 12, 28, problems);
  auto lines = split_lines(text);
  if (lines.front().empty() || lines.back().empty())
    problems.push_back(item + ": starts or ends with an empty line");
  bool has_break = false;
  // Starts at the second line because it looks back one; of the lines "a", "", "", "b" the third
  // is reported.
  for (size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) has_break = true;
    if (lines[i].empty() && lines[i - 1].empty())
      problems.push_back(item + ": two empty lines in a row");
  }
  if (!has_break) problems.push_back(item + ": one paragraph only (no empty line between paragraphs)");
}

}  // namespace

// The order of the checks decides which message comes out of a failed load, since LoadLanguage
// throws only the first: instructions, then questions, then bands.
std::vector<std::string> CheckForm(const TestTexts& t) {
  std::vector<std::string> p;
  check_chars(t.instructions, "instructions", p);
  check_paragraphs(t.instructions, "instructions", p);
  for (size_t i = 0; i < t.questions.size(); ++i) {
    std::string item = "question " + std::to_string(i + 1);
    check_chars(t.questions[i], item, p);
    check_lines(t.questions[i], item, 1, 2, 31, p);
    // check_lines accepts an empty question as one line of zero characters, so it needs its own
    // test.
    if (t.questions[i].empty()) p.push_back(item + ": empty");
  }
  for (size_t b = 0; b < 4; ++b) {
    std::string name = "band " + std::to_string(b + 1) + " name";
    check_chars(t.band_names[b], name, p);
    check_lines(t.band_names[b], name, 1, 1, 22, p);
    // The emptiness test comes first because back() needs a character. The colon counts towards
    // the 22.
    if (t.band_names[b].empty() || t.band_names[b].back() != ':')
      p.push_back(name + ": does not end with \":\"");
    std::string para = "band " + std::to_string(b + 1) + " paragraph";
    check_chars(t.band_paragraphs[b], para, p);
    check_paragraphs(t.band_paragraphs[b], para, p);
  }
  return p;
}

std::array<TestTexts, 4> TestContent::LoadFile(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  OnlyTestTables(doc, path);
  std::array<TestTexts, 4> out;
  for (int test = 1; test <= 4; ++test) {
    const std::string tname = "test" + std::to_string(test);
    const toml::table* tt = &TestTable(doc, path, test);
    only_keys(*tt, {"instructions", "questions", "bands"}, Place{path, tname});
    TestTexts& t = out[static_cast<size_t>(test - 1)];
    t.instructions = read_text(tt->get("instructions"), tt, Place{path, tname + " instructions"});
    const toml::node* qnode = tt->get("questions");
    // A missing node, one that is not a list and a list of the wrong length share one message; for
    // a missing node the line comes from the test's table.
    const auto* qs = qnode ? qnode->as_array() : nullptr;
    if (!qs || qs->size() != 10)
      throw ContentError(Place{path, tname + " questions"}(qnode, tt) + ": expected a list of ten texts");
    for (size_t i = 0; i < 10; ++i)
      t.questions[i] = read_text(qs->get(i), qs, Place{path, tname + " question " + std::to_string(i + 1)});
    const toml::node* bnode = tt->get("bands");
    const auto* bands = bnode ? bnode->as_array() : nullptr;
    if (!bands || bands->size() != 4)
      throw ContentError(Place{path, tname + " bands"}(bnode, tt) + ": expected a list of four bands");
    for (size_t b = 0; b < 4; ++b) {
      const Place bw{path, tname + " band " + std::to_string(b + 1)};
      const auto* band = bands->get(b)->as_table();
      if (!band) throw ContentError(bw(bands->get(b)) + " is " + KindOf(*bands->get(b)) + ", not a table");
      only_keys(*band, {"name", "paragraph"}, bw);
      t.band_names[b] = read_text(band->get("name"), band, Place{path, bw.item + " name"});
      t.band_paragraphs[b] = read_text(band->get("paragraph"), band, Place{path, bw.item + " paragraph"});
    }
  }
  return out;
}

TestContent TestContent::Load(const std::string& dir) {
  TestContent c;
  for (size_t li = 0; li < kLanguages.size(); ++li) c.LoadLanguage(dir, li);
  return c;
}

void TestContent::LoadLanguage(const std::string& dir, std::size_t li) {
  // at() throws std::out_of_range for an index above 5, before a file is read.
  std::string path = dir + "/tests_" + std::string(kLanguages.at(li)) + ".toml";
  // If LoadFile throws, data_ keeps what it held. The form check below runs on the stored texts,
  // so a failure there leaves the new ones in place.
  data_.at(li) = LoadFile(path);
  for (int test = 1; test <= 4; ++test) {
    auto problems = CheckForm(data_[li][static_cast<size_t>(test - 1)]);
    if (!problems.empty()) throw ContentError(path + ": test" + std::to_string(test) + " " + problems.front());
  }
}

const TestTexts& TestContent::get(int test, const std::string& idioma) const {
  // Test 0 becomes a huge index after the cast and so makes at() throw, as test 5 does.
  return data_[language_index(idioma)].at(static_cast<size_t>(test - 1));
}

// A limit belongs to the lower band: 16 is band 1, 16.5 is band 2 and 33 is band 4.
int result_band(double puntos) {
  if (puntos <= 16) return 1;
  if (puntos <= 24) return 2;
  if (puntos <= 32) return 3;
  return 4;
}

}  // namespace vellaro
