// The option pictures' descriptions: the rules a description keeps, the loader's messages, and
// the shipped table against the round table (every picture, every language).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app_harness.h"
#include "data/content_error.h"
#include "data/languages.h"
#include "data/picture_descriptions.h"
#include "data/round_table.h"

namespace vellaro {
namespace {

namespace fs = std::filesystem;

// Checks picture descriptions at three levels: single texts through DescriptionProblem, damaged
// tables through PictureDescriptions::Load, and the table the app ships. An empty string stands
// for "no problem" both from DescriptionProblem and from LoadError. For the loader, Table builds a
// complete table in memory, Replace damages one spot, and LoadError writes the result to a
// temporary file and hands back the message of the ContentError. The shipped table is then read
// with the same loader, and its texts are held to the same rules as the hand-written cases.
TEST(PictureDescriptions, TheRulesOfADescription) {
  struct Case {
    std::string text, lang, problem;  // problem: a piece of the message, "" for a good text
  };
  // The length cases sit at the edges: "Sol" has exactly 3 characters and passes, "Ab" has 2, and
  // 71 is one over the limit. Ç, İ and É take more than one byte in UTF-8 and must still count as
  // capitals. "Points" is reported as "points", so forbidden words match whatever their case.
  const std::vector<Case> cases = {
      {"A red rose in a glass vase", "en", ""},
      {"Çiçekli bir çay bardağı", "tr", ""},
      {"İki kahve fincanı", "tr", ""},
      {"Église au bord de la mer", "fr", ""},
      {"Un'altra rosa rossa", "it", ""},
      {"Sol", "es", ""},
      {"Ab", "en", "is 2 characters long (3 to 70)"},
      {std::string(71, 'A'), "en", "is 71 characters long"},
      {"a red rose", "en", "does not start with a capital letter"},
      {"¿Una rosa?", "es", "does not start with a capital letter"},
      {"A red rose.", "en", "ends in a full stop"},
      {"Two roses, 2 vases", "en", "holds the digit 2"},
      {"A rose\nin a vase", "en", "one line"},
      {"A rose ", "en", "starts or ends with a space"},
      {"The weight of a rose", "en", "names \"weight\""},
      {"Rose worth more Points", "en", "names \"points\""},
      {"Un peso de oro", "es", "names \"peso\""},
      {"Le poids d'une rose", "fr", "names \"poids\""},
      {"Yüksek puan", "tr", "names \"puan\""},
      {"Pontuação alta", "pt", "names \"pontuação\""},
      {"Un peso d'oro", "it", "names \"peso\""},
      {"Un poids d'or", "es", ""},  // each language's words only: "poids" is no Spanish word
  };
  for (const auto& c : cases) {
    const std::string problem = DescriptionProblem(c.text, c.lang);
    // Good texts need their own exact comparison, because searching for an empty piece succeeds in
    // any message.
    if (c.problem.empty()) EXPECT_EQ(problem, "") << c.text;
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << " -> " << problem;
  }
}

// A whole good table, with `change` applied to its text before it is written.
std::string Table(const std::function<void(std::string&)>& change = nullptr) {
  std::ostringstream s;
  for (int t = 1; t <= 4; ++t)
    for (int p = 1; p <= 40; ++p) {
      s << "[test" << t << ".img" << p << "]\n";
      for (auto lang : kLanguages) s << lang << " = \"A picture in " << lang << "\"\n";
    }
  std::string text = s.str();
  // An empty std::function tests false, so Table() without an argument gives the undamaged table.
  if (change) change(text);
  return text;
}

std::string LoadError(const std::string& text) {
  const fs::path file = fs::temp_directory_path() / "vellaro_descriptions_test.toml";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before Load
  // opens the file.
  std::ofstream(file) << text;
  try {
    PictureDescriptions::Load(file.string());
  } catch (const ContentError& e) {
    fs::remove(file);
    return e.what();
  }
  fs::remove(file);
  return "";
}

// Changes the first match only, so callers include the entry's header in `from`: the language
// lines are alike in every entry. It returns void because ASSERT_NE needs that to leave early,
// which keeps npos from reaching replace().
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST(PictureDescriptions, TheLoaderNamesFileLineAndEntry) {
  // Must be the same path LoadError writes, since several expected messages begin with it.
  const std::string file = (fs::temp_directory_path() / "vellaro_descriptions_test.toml").string();
  // The undamaged table has to load, or the errors below could not be put down to their changes.
  EXPECT_EQ(LoadError(Table()), "");
  struct Case {
    std::function<void(std::string&)> change;
    std::string message;
  };
  // Line 9 is [test1.img2]'s first text ("es"); line 8 opens it.
  const std::vector<Case> cases = {
      {[](std::string& t) { Replace(t, "[test1.img2]\nes = \"A", "[test1.img2]\nes = \"a"); },
       file + ":9: entry test1.img2 \"es\" does not start with a capital letter"},
      {[](std::string& t) { Replace(t, "[test4.img40]", "[test4.img41]"); },
       ": unknown entry test4.img41 (the pictures are img1 to img40)"},
      {[](std::string& t) { Replace(t, "[test2.img7]\nes", "[test2.img7]\nde = \"Ein Bild\"\nes"); },
       ": entry test2.img7 has an unknown key de"},
      {[](std::string& t) { Replace(t, "[test3.img1]\nes = \"A picture in es\"\n", "[test3.img1]\n"); },
       ": entry test3.img1 has no \"es\" text"},
      {[](std::string& t) { Replace(t, "[test1.img1]\nes = \"A picture in es\"", "[test1.img1]\nes = 3"); },
       file + ":2: entry test1.img1 \"es\" is a whole number, not a text"},
      {[](std::string& t) { t += "[test5.img1]\nes = \"Otra\"\n"; }, ": unknown table test5"},
      {[](std::string& t) { t.erase(t.find("[test2.img1]")); }, file + ": test2 is missing"},
      {[](std::string& t) { Replace(t, "[test1.img1]", "[test1.img1\n"); }, file + ":1:"},
  };
  for (const auto& c : cases) {
    // A change the loader lets through gives "" here, which holds none of the expected pieces, so
    // the case fails.
    const std::string error = LoadError(Table(c.change));
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error << "\nwanted: " << c.message;
  }
  try {
    PictureDescriptions::Load(file + ".absent");
    ADD_FAILURE() << "a missing file loaded";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(file + ".absent"), std::string::npos) << e.what();
  }
}

// The shipped table: every picture the round table shows, in every language.
TEST(PictureDescriptions, TheShippedTableDescribesEveryPictureOfEveryRound) {
  const std::string path = std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/content/picture_descriptions.toml";
  // Without the table the test is skipped, not failed, and the lines below do not run.
  if (!fs::exists(path)) GTEST_SKIP() << "the descriptions are not written yet";
  const PictureDescriptions d = PictureDescriptions::Load(path);
  const RoundTable rounds = RoundTable::Load(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/content/rounds.toml");
  int described = 0;
  for (int t = 1; t <= 4; ++t)
    for (int r = 1; r <= 10; ++r)
      for (const Cell& cell : *rounds.row(t, r))
        for (auto lang : kLanguages) {
          const std::string* text = d.text(option_picture(t, cell.picture), std::string(lang));
          // Stops the test on a missing text, which protects the dereference below and the
          // unchecked one in the second set of loops.
          ASSERT_NE(text, nullptr) << option_picture(t, cell.picture) << " " << lang;
          EXPECT_EQ(DescriptionProblem(*text, std::string(lang)), "") << *text;
          ++described;
        }
  // 960 lookups, counted per showing. The loops follow whatever length a row has, so this total is
  // what catches a short row.
  EXPECT_EQ(described, 4 * 10 * 4 * 6);
  // Told apart within a round: four pictures, four names.
  for (int t = 1; t <= 4; ++t)
    for (int r = 1; r <= 10; ++r)
      for (auto lang : kLanguages) {
        std::set<std::string> names;
        for (const Cell& cell : *rounds.row(t, r)) names.insert(*d.text(option_picture(t, cell.picture), std::string(lang)));
        // The set drops equal texts: two pictures described alike in one language would leave 3
        // names.
        EXPECT_EQ(names.size(), 4u) << "test " << t << " round " << r << " " << lang;
      }
}

}  // namespace
}  // namespace vellaro
