// The content files: interface texts, test content form in every language, the round table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/app_context.h"
#include "data/content_error.h"
#include "data/interface_texts.h"
#include "data/page_texts.h"
#include "data/languages.h"
#include "data/round_table.h"
#include "data/styles.h"
#include "data/test_content.h"
#include "platform/sdl/sdl_backend.h"

namespace vellaro {
namespace {

// Loads the shipped TOML files under this folder and holds them to the rules the app relies on:
// text form, fit on the drawn screen, and the picture and weight numbers of each round. The
// refusal tests go the other way: they write a faulty file into the system's temporary folder,
// load it, and look for a fragment of the ContentError message. Screen fit is measured by drawing
// a text through SdlBackend and reading the lit pixels back with InkIn. Languages come from
// kLanguages, so a new code there is tried by the loops over it without further edits.
const std::string kContent = std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/content";

// Compares loaded entries with texts typed here by hand, so a wrong accent, line break or no-break
// space in the TOML shows as a difference. A deliberate change to one of these texts has to be
// made in both places.
TEST(InterfaceTexts, EveryEntryIsTheTableText) {
  auto t = InterfaceTexts::Load(kContent + "/interface_texts.toml");
  // An independent copy of some entries, character for character.
  struct Case {
    const char* key;
    const char* code;
    const char* text;
  } cases[] = {
      {"txt_menu_test1", "es", "¿Estás enamorada?"},
      {"txt_menu_test1", "fr", "Êtes-vous amoureuse\u00A0?"},
      {"txt_menu_test1", "pt", "Você está apaixonada?"},
      {"txt_menu_test4", "it", "Sei gelosa?"},
      {"txt_menu_test3", "tr", "Seksi görünüyor musun?"},
      {"txt_menu_test2", "fr", "Êtes-vous passionnée\u00A0?"},
      {"txt_menu_test4", "pt", "Você é ciumenta?"},
      {"txt_select_test", "fr", "Sélectionnez un test"},
      {"txt_test_title1", "tr", "Âşık?"},
      {"txt_test_title2", "it", "Appassionata?"},
      {"txt_menu_description", "en",
       "Psychological tests\nbased on images.\n\nClear up all your doubts\nabout love and passion."},
      {"txt_menu_description", "tr",
       "Görüntülere dayalı\npsikolojik testler.\n\nAşkla ilgili tüm\nsorularınızı çözün."},
      {"txt_try_another_app", "tr", "Başka bir\nuygulama dene"},
      {"txt_try_another_app", "it", "Prova\nun'altra App"},
      {"txt_exit", "tr", "Çıkış"},
      {"txt_exit", "it", "Esci"},
      {"txt_yes", "it", "Sì"},
      {"txt_yes", "es", "Sí"},
      {"txt_no", "pt", "Não"},
      {"txt_rate_prompt_line1", "tr", "Uygulamayı beğendiyseniz,"},
      {"txt_rate_prompt_line2", "fr", "notez-la 5*. Merci\u00A0!!"},
      {"txt_rate_us", "pt", "Classifique-nos com 5*"},
      {"txt_rate_us", "fr", "Notez-nous 5*"},
      {"txt_more_apps", "tr", "Diğer uygulamalar"},
      {"txt_more_apps", "it", "Altre app"},
      {"txt_share_app", "fr", "Partager l'application"},
      {"txt_share_message", "en", "I found the best love calculator!"},
      {"txt_share_message", "it", "Prova il calcolatore Vellaro più completo!"},
      {"txt_share_message", "es", "¡Prueba la calculadora Vellaro más completa!"},
  };
  for (const auto& c : cases) EXPECT_EQ(t.text(c.key, c.code), c.text) << c.key << " " << c.code;
  // English for any other code, the empty one included.
  for (const char* other : {"de", "", "ES", "pt-BR", "en"})
    EXPECT_EQ(t.text("txt_select_test", other), "Select Test") << other;
  // The share message names the app in every language but English.
  for (auto code : kLanguages) {
    // The loop asks for the name's absence in English as well as its presence elsewhere, so adding
    // the name to the English message fails too.
    bool named = t.text("txt_share_message", std::string(code)).find("Vellaro") != std::string::npos;
    EXPECT_EQ(named, code != "en") << code;
  }
  // The three title pieces spell the app's name in every language.
  for (auto code : kLanguages) {
    std::string name;
    for (const char* k : {"txt_title_word1", "txt_title_word2", "txt_title_word3"})
      name += t.text(k, std::string(code));
    // The pieces may carry spaces for their layout, so plain spaces are taken out before
    // comparing. A no-break space or a line break would stay and fail the comparison.
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    EXPECT_EQ(name, "Vellaro") << code;
  }
  // The counter is a free function and needs no loaded table; both ends of the ten rounds are
  // tried, the second being the one with two digits.
  EXPECT_EQ(txt_round_counter(1), "1/10");
  EXPECT_EQ(txt_round_counter(10), "10/10");
}

TEST(InterfaceTexts, AnEntryMissingALanguageIsNamed) {
  auto path = std::filesystem::temp_directory_path() / "vellaro_bad_texts.toml";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load opens it. Only Spanish is given, so five languages are missing and the
  // message is expected to name Turkish.
  std::ofstream(path) << "[txt_exit]\nes = \"Salir\"\n";
  try {
    InterfaceTexts::Load(path.string());
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("txt_exit has no \"tr\" text"), std::string::npos) << e.what();
  }
}

TEST(TestContent, EveryLanguageAndTestKeepsTheForm) {
  for (auto code : kLanguages) {
    // LoadFile gives the four tests of one language counted from 0, hence the t + 1 in the
    // message. CheckForm returns a list of problems, and each is reported on its own, so one run
    // shows all that is wrong in a file.
    auto tests = TestContent::LoadFile(kContent + "/tests_" + std::string(code) + ".toml");
    for (size_t t = 0; t < 4; ++t)
      for (const auto& p : CheckForm(tests[t]))
        ADD_FAILURE() << "tests_" << code << ".toml test" << t + 1 << " " << p;
  }
  // Load takes the folder, where LoadFile takes a single file, so this also covers the way in that
  // the app's whole content is read by.
  EXPECT_NO_THROW(TestContent::Load(kContent));
}

TEST(TestContent, TheFormCheckCatchesBrokenTexts) {
  TestTexts good;
  // Nine lines: two paragraphs of four with an empty line between them. The band paragraphs below
  // borrow the same text because they must pass the same check.
  good.instructions = "a\nb\nc\nd\n\ne\nf\ng\nh";
  for (auto& q : good.questions) q = "Which one?";
  for (auto& n : good.band_names) n = "Name:";
  for (auto& p : good.band_paragraphs) p = good.instructions;
  // The starting texts must pass first; otherwise a problem already in them could be mistaken for
  // the one a case brings in.
  ASSERT_TRUE(CheckForm(good).empty());
  struct Case {
    // Changes one item of an otherwise sound set of texts.
    std::function<void(TestTexts&)> breakit;
    // Part of the expected problem. Items are counted from 1 there, so questions[3] is "question
    // 4". The empty line counts as a line: "a\nb\n\nc" gives 4. The colon counts as a character:
    // 22 letters and ":" give 23.
    const char* fragment;
  } cases[] = {
      {[](TestTexts& t) { t.instructions = "a\nb\n\nc"; }, "instructions: 4 lines"},
      {[](TestTexts& t) { t.questions[3] = std::string(32, 'x'); }, "question 4: line 1 has 32"},
      {[](TestTexts& t) { t.questions[0] = "a\nb\nc"; }, "question 1: 3 lines"},
      {[](TestTexts& t) { t.band_names[2] = "No colon"; }, "band 3 name: does not end"},
      {[](TestTexts& t) { t.band_names[1] = std::string(22, 'x') + ":"; }, "band 2 name: line 1 has 23"},
      {[](TestTexts& t) { t.questions[1] = "Which #one?"; }, "question 2: character '#'"},
      {[](TestTexts& t) { t.questions[1] = "C\u0153ur?"; }, "character 'œ'"},
      {[](TestTexts& t) { t.questions[1] = "\u201cQuote\u201d"; }, "is not allowed"},
      {[](TestTexts& t) { t.band_paragraphs[0] = "a\nb\nc\nd\ne\nf\ng\nh\ni"; }, "one paragraph only"},
  };
  for (const auto& c : cases) {
    // A new copy for each case, so that the faults of earlier cases do not pile up.
    TestTexts t = good;
    c.breakit(t);
    auto p = CheckForm(t);
    bool found = false;
    // One broken text may yield several problems; it is enough that one of them holds the
    // fragment.
    for (const auto& s : p) found = found || s.find(c.fragment) != std::string::npos;
    EXPECT_TRUE(found) << "expected \"" << c.fragment << "\"";
  }
  // Turkish letters and the accents of the set pass.
  TestTexts tr = good;
  // The counterpart of the refused characters above: the check must not become so strict that it
  // turns away letters Turkish needs.
  tr.questions[0] = "Şimdi ğüzel mi? İyi, ı ö ç";
  EXPECT_TRUE(CheckForm(tr).empty());
}

TEST(TestContent, ABrokenFileIsNamedWithTestAndItem) {
  auto dir = std::filesystem::temp_directory_path() / "vellaro_bad_content";
  std::filesystem::create_directories(dir);
  // The list of questions stands on the third line of the file and has one item instead of ten,
  // which is where the ":3:" and the "list of ten" in the message come from.
  std::ofstream(dir / "tests_x.toml") << "[test1]\ninstructions = \"x\"\nquestions = [\"a\"]\n";
  try {
    TestContent::LoadFile((dir / "tests_x.toml").string());
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("tests_x.toml:3: test1 questions: expected a list of ten"),
              std::string::npos)
        << e.what();
  }
}

// The box of every lit pixel within rows [y0, y1) of the current frame; empty if none.
struct Ink {
  // The starting values lie outside what a lit pixel can give, so the first one found replaces all
  // four through min and max.
  int left = 600, right = -1, top = 1080, bottom = -1;  // right and bottom exclusive once lit
  // A lit pixel makes right at least 1, so a negative value can only be the starting one.
  bool empty() const { return right < 0; }
};
// Scans the full width of the given rows. The box is in screen coordinates, not counted from y0,
// and ink outside the rows goes unseen, so a caller must ask for more rows than the text is
// allowed to fill. Anything drawn in black does not count.
Ink InkIn(sdl::SdlBackend& b, int y0, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < sdl::SdlBackend::kWidth; ++x)
      if (b.PixelAt(x, y) != kBlack) {
        ink.left = std::min(ink.left, x);
        // One past the pixel: a single lit pixel at x 50 gives left 50 and right 51. A limit can
        // thus be compared directly, as right <= 596 means column 595 is the last one lit.
        ink.right = std::max(ink.right, x + 1);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
  return ink;
}

// Every content text drawn with the shipped fonts in its own style, at its own anchor, stays
// inside the screen and clear of its neighbours: the rule under the title (y 196), the option
// pictures of the round screen (tops at y 317), the thermometer (x 28 to 118) and the band
// name above the paragraph (y 290). Line breaks are written by hand, so this is where a line
// that is too wide for the font shows.
TEST(TestContent, EveryTextFitsItsPlaceOnTheScreen) {
  auto backend = sdl::SdlBackend::Create({true, std::string(VELLARO_TEST_SOURCE_DIR) + "/assets", {}});
  auto content = TestContent::Load(kContent);
  auto& b = *backend;
  constexpr int kEdge = 4;  // kept clear at the screen's left and right edges
  // Draws one text the way a screen would, with shadows and faces at their offsets. These offsets
  // matter to the fit, since the measured box takes in each copy that is not black, not just the
  // letters at the anchor.
  auto draw = [&](double x, double y, const std::string& text, double scale, HAlign h, VAlign v,
                  const std::vector<Offset>& shadows, const std::vector<Offset>& faces) {
    // Each text starts a frame of its own; ink left from the one before would widen the box.
    b.BeginFrame();
    Pen pen;
    pen.font = "fnt_texto";
    pen.halign = h;
    pen.valign = v;
    body_style(b, pen, x, y, text, scale, shadows, faces);
  };
  for (auto c : kLanguages) {
    const std::string code(c);
    for (int test = 1; test <= 4; ++test) {
      // Here tests are counted from 1, unlike the array that LoadFile returns.
      const TestTexts& t = content.get(test, code);
      const std::string where = code + " test" + std::to_string(test) + " ";
      // Centred on x 300, the middle of the 600-pixel screen, so a line that is too wide runs out
      // on both sides and both edges are checked.
      draw(300, 230, t.instructions, 0.7, HAlign::center, VAlign::top, kShadow3, kFace0);
      Ink in = InkIn(b, 0, 1080);
      // An empty box would pass the four limits below, with left at 600, right and bottom at -1
      // and top at 1080, so a text that drew nothing has to be caught here.
      ASSERT_FALSE(in.empty()) << where << "instructions drew nothing";
      EXPECT_GE(in.left, kEdge) << where << "instructions";
      EXPECT_LE(in.right, 600 - kEdge) << where << "instructions";
      EXPECT_GE(in.top, 196) << where << "instructions";
      EXPECT_LE(in.bottom, 960) << where << "instructions";
      for (size_t r = 0; r < 10; ++r) {
        // Anchored by its middle at y 260, a question grows up and down at once: a second line
        // brings it nearer to the title's rule and to the pictures alike.
        draw(300, 260, t.questions[r], 0.6, HAlign::center, VAlign::middle, kShadowDouble, kFaceDouble);
        // The rows reach past both neighbours on purpose. Ink down to row 330 gives bottom 331 and
        // fails; had the scan stopped at 317, the box would be cut there and hide how far the text
        // went.
        Ink q = InkIn(b, 150, 400);
        EXPECT_GE(q.left, kEdge) << where << "question " << r + 1;
        EXPECT_LE(q.right, 600 - kEdge) << where << "question " << r + 1;
        EXPECT_GT(q.top, 196) << where << "question " << r + 1;
        EXPECT_LT(q.bottom, 317) << where << "question " << r + 1;
      }
      for (size_t n = 0; n < 4; ++n) {
        // Left-aligned at x 120, so a long name can only run out to the right, and the left edge
        // is not measured.
        draw(120, 220, t.band_names[n], 0.6, HAlign::left, VAlign::top, kShadowDouble, kFaceDouble);
        Ink name = InkIn(b, 150, 400);
        EXPECT_LE(name.right, 600 - kEdge) << where << "band " << n + 1 << " name";
        EXPECT_LT(name.bottom, 290) << where << "band " << n + 1 << " name";
        draw(120, 290, t.band_paragraphs[n], 0.6, HAlign::left, VAlign::top, kShadowDouble, kFaceDouble);
        // Starts 90 rows above the anchor, so the box also takes in whatever rises over y 290.
        Ink para = InkIn(b, 200, 1080);
        // The anchor is at x 120 and the thermometer ends at 118, which leaves two pixels for
        // shadows or letters that reach left of the anchor.
        EXPECT_GE(para.left, 118) << where << "band " << n + 1 << " paragraph";
        EXPECT_LE(para.right, 600 - kEdge) << where << "band " << n + 1 << " paragraph";
        EXPECT_LE(para.bottom, 960) << where << "band " << n + 1 << " paragraph";
      }
    }
  }
}

// Each band is tried at its lowest and its highest score, so moving a limit by one fails. The ends
// are the sums of ten rounds: 10 with weight 1 each time, 40 with weight 4.
TEST(ResultBand, LimitsAreInclusive) {
  struct Case {
    int puntos, band;
  } cases[] = {{10, 1}, {16, 1}, {17, 2}, {24, 2}, {25, 3}, {32, 3}, {33, 4}, {40, 4}};
  for (auto c : cases) EXPECT_EQ(result_band(c.puntos), c.band) << c.puntos;
}

TEST(RoundTable, InvariantsAndTheKnownCases) {
  auto t = RoundTable::Load(kContent + "/rounds.toml");
  for (int test = 1; test <= 4; ++test)
    for (int r = 1; r <= 10; ++r) {
      const Row* row = t.row(test, r);
      // An ASSERT, since the loop below dereferences the row.
      ASSERT_NE(row, nullptr);
      int pics = 0, weights = 0;
      for (const Cell& c : *row) {
        // Round r owns four pictures in a row: round 1 has 1 to 4, round 4 has 13 to 16.
        EXPECT_GE(c.picture, 4 * r - 3);
        EXPECT_LE(c.picture, 4 * r);
        // One bit for each picture of the round: in round 4, picture 16 sets bit 3, as 16 - 13 =
        // 3. Four cells can only reach 15, all four bits, if no picture comes twice.
        pics |= 1 << (c.picture - (4 * r - 3));
        // The same for the weights 1 to 4: a repeated weight leaves a bit unset, and the sum of
        // bits stays short of 15.
        weights |= 1 << (c.weight - 1);
      }
      EXPECT_EQ(pics, 15) << test << "/" << r;
      EXPECT_EQ(weights, 15) << test << "/" << r;
    }
  // The masks accept the four values in whatever order, so these cells pin the order itself. Cells
  // are counted from 0: t4r4[1] is button 2 of test 4, round 4.
  const Row& t1r1 = *t.row(1, 1);
  EXPECT_EQ(t1r1[0].picture, 1);
  EXPECT_EQ(t1r1[0].weight, 3);
  EXPECT_EQ(t1r1[1].weight, 1);
  EXPECT_EQ(t1r1[2].weight, 2);
  EXPECT_EQ(t1r1[3].weight, 4);
  const Row& t4r4 = *t.row(4, 4);
  EXPECT_EQ(t4r4[1].picture, 16);
  EXPECT_EQ(t4r4[1].weight, 4);
  EXPECT_EQ(t4r4[3].picture, 14);
  EXPECT_EQ(t4r4[3].weight, 2);
  // The score of a player who presses the same button in all ten rounds. Two weights swapped
  // within a row keep its mask at 15 but shift two of these sums. As each row adds up to 10, the
  // four sums of a test make 100.
  auto column_sum = [&](int test, int button) {
    int s = 0;
    for (int r = 1; r <= 10; ++r) s += (*t.row(test, r))[static_cast<size_t>(button - 1)].weight;
    return s;
  };
  EXPECT_EQ(column_sum(2, 1), 30);
  EXPECT_EQ(column_sum(1, 4), 22);
  EXPECT_EQ(column_sum(4, 3), 20);
  // The rounds just outside 1 to 10 give a null pointer, not a neighbouring row.
  EXPECT_EQ(t.row(1, 0), nullptr);
  EXPECT_EQ(t.row(1, 11), nullptr);
}

TEST(RoundTable, ABrokenRowIsRefusedWithItsPlace) {
  auto path = std::filesystem::temp_directory_path() / "vellaro_bad_rounds.toml";
  std::string text;
  for (int t = 1; t <= 4; ++t) {
    text += "[test" + std::to_string(t) + "]\n";
    for (int r = 1; r <= 10; ++r) {
      int b = 4 * r - 3;
      // The faulty row comes out as 7 = [[25,1],[26,2],[27,2],[28,4]]. Weight 2 is in range by
      // itself; what is wrong is that button 2 already has it. The rest of the table is sound, so
      // the error can come from nowhere else.
      bool broken = t == 3 && r == 7;
      text += std::to_string(r) + " = [[" + std::to_string(b) + ",1],[" + std::to_string(b + 1) +
              ",2],[" + std::to_string(b + 2) + "," + (broken ? "2" : "3") + "],[" +
              std::to_string(b + 3) + ",4]]\n";
    }
  }
  std::ofstream(path) << text;
  try {
    RoundTable::Load(path.string());
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("test3 round 7 button 3: weight 2"), std::string::npos)
        << e.what();
  }
}

// Picture numbers at and near the 64-bit limits are refused as any other stranger, not
// overflowed into a slot (the sanitizer build aborted on the lowest).
TEST(RoundTable, PictureNumbersAtTheLimitsAreRefused) {
  const auto path = std::filesystem::temp_directory_path() / "vellaro_rounds_limits.toml";
  // Round 2 owns pictures 5 to 8, so 9 is the first above them. For the lowest number, subtracting
  // the round's first picture, 5, would already leave the 64-bit range.
  for (const char* picture : {"-9223372036854775808", "9223372036854775807", "-9223372036854775807",
                              "0", "-1", "9"}) {
    std::string text;
    for (int t = 1; t <= 4; ++t) {
      text += "[test" + std::to_string(t) + "]\n";
      for (int r = 1; r <= 10; ++r) {
        const int b = 4 * r - 3;
        // Only the first cell of test 2, round 2 is replaced; it would hold 5.
        const std::string first = t == 2 && r == 2 ? picture : std::to_string(b);
        text += std::to_string(r) + " = [[" + first + ",1],[" + std::to_string(b + 1) + ",2],[" +
                std::to_string(b + 2) + ",3],[" + std::to_string(b + 3) + ",4]]\n";
      }
    }
    std::ofstream(path) << text;
    try {
      RoundTable::Load(path.string());
      // Records the failure and goes on, so the remaining numbers are still tried.
      ADD_FAILURE() << picture << " was accepted";
    } catch (const ContentError& e) {
      // The number is expected back in full, as written in the file, which shows that it was not
      // narrowed or wrapped on the way to the message.
      EXPECT_NE(std::string(e.what()).find(std::string("test2 round 2 button 1: picture ") + picture +
                                           " does not belong to this round"),
                std::string::npos)
          << e.what();
    }
  }
}

// Each loader names the file, the line where the problem is, and the problem.
TEST(ContentFiles, ErrorsNameFileLineAndProblem) {
  const auto dir = std::filesystem::temp_directory_path() / "vellaro_content_lines";
  // Clears what an interrupted run may have left; the last check needs none.toml not to exist.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string rounds;
  for (int t = 1; t <= 4; ++t) {
    rounds += "[test" + std::to_string(t) + "]\n";
    for (int r = 1; r <= 10; ++r) {
      const int b = 4 * r - 3;
      rounds += std::to_string(r) + " = [[" + std::to_string(b) + ",1],[" + std::to_string(b + 1) + ",2],[" +
                std::to_string(b + 2) + ",3],[" + std::to_string(b + 3) + ",4]]\n";
    }
  }
  const std::string en_tests = [] {
    std::ifstream in(kContent + "/tests_en.toml");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }();
  // The number of line breaks equals the number of lines only while the file ends in one. Without
  // it, an appended heading would join the last line instead of standing on en_lines + 1.
  const int en_lines = static_cast<int>(std::count(en_tests.begin(), en_tests.end(), '\n'));
  const std::string kExitEntry =
      "[txt_exit]\nes = \"Salir\"\ntr = \"Çık\"\nfr = \"Quitter\"\nit = \"Esci\"\npt = \"Sair\"\nen = \"Exit\"\n";
  const struct {
    // Names the file to write and, through it, the loader to call.
    const char* file;
    // A doubled backslash hands the escape on to the TOML parser: "\\r" here becomes a real U+000D
    // in the loaded text.
    std::string text;
    // Where a fragment ends right after the line number, the fault is in the TOML syntax itself,
    // and only the place is asked for, not the parser's wording.
    std::string fragment;
  } cases[] = {
      {"texts.toml", "[txt_exit]\nes = \"Salir\"\ntr = 3\n", "texts.toml:3: entry txt_exit \"tr\" is a whole number, not a text"},
      {"texts.toml", "# c\n[txt_exit\nes = 1\n", "texts.toml:2: "},
      {"texts.toml", "txt_exit = \"Salir\"\n", "texts.toml:1: entry txt_exit is a text, not a table"},
      {"rounds.toml", rounds + "11 = [[41,1],[42,2],[43,3],[44,4]]\n", "rounds.toml:45: test4 has no round 11 (rounds are 1 to 10)"},
      {"rounds.toml", rounds + "[test5]\n", "rounds.toml:45: unknown table test5 (the tests are test1 to test4)"},
      {"rounds.toml", "[test1]\n1 = [[1,1]\n", "rounds.toml:2: "},
      {"rounds.toml", "[test1]\n1 = [[1,1],[2,2],[3,3]]\n", "rounds.toml:2: test1 round 1: expected four cells"},
      {"tests.toml", en_tests + "[test5]\n", "tests.toml:" + std::to_string(en_lines + 1) + ": unknown table test5"},
      {"tests.toml", "[test1]\ninstructions = 5\n", "tests.toml:2: test1 instructions is a whole number, not a text"},
      {"tests.toml", "[test1]\ninstruction = \"x\"\n", "tests.toml:2: test1 has an unknown key instruction"},
      // Interface texts are checked as the test files are: no unknown key, no character the
      // fonts are not chosen to draw.
      {"texts.toml", kExitEntry + "esp = \"Salir\"\n",
       "texts.toml:8: entry txt_exit has an unknown key esp (known: es, tr, fr, it, pt, en)"},
      {"texts.toml", kExitEntry.substr(0, kExitEntry.size() - 2) + " \u20ac\"\n",
       "texts.toml:7: entry txt_exit \"en\": character '\u20ac' is not allowed"},
      {"texts.toml", kExitEntry.substr(0, kExitEntry.size() - 2) + " \U0001F600\"\n",
       "texts.toml:7: entry txt_exit \"en\": character '\U0001F600' is not allowed"},
      {"texts.toml", kExitEntry.substr(0, kExitEntry.size() - 2) + "\\r\"\n",
       "texts.toml:7: entry txt_exit \"en\": character U+000D is not allowed"},
      {"texts.toml", kExitEntry.substr(0, kExitEntry.size() - 2) + "\\u2028\"\n",
       "texts.toml:7: entry txt_exit \"en\": character U+2028 is not allowed"},
      {"texts.toml", kExitEntry.substr(0, kExitEntry.size() - 2) + "#\"\n",
       "texts.toml:7: entry txt_exit \"en\": character '#' is not allowed"},
      {"texts.toml", kExitEntry.substr(0, kExitEntry.size() - 2) + std::string(200, 'x') + "\"\n",
       "texts.toml:7: entry txt_exit \"en\": 204 characters, more than a text may have (200)"},
      // An entry the app does not know is refused, as in the page's texts.
      {"texts.toml", kExitEntry + "[txt_exti]\nen = \"x\"\n", "texts.toml:8: unknown entry txt_exti"},
      // The page's texts are checked as the interface texts are.
      {"page.toml", "[retry]\nes = \"a\"\ntr = \"a\"\nfr = \"a\"\nit = \"a\"\npt = \"a\"\nen = \"Retry \U0001F600\"\n",
       "page.toml:7: entry retry \"en\": character '\U0001F600' is not allowed"},
      {"page.toml", "[retry]\nes = \"a\\u0007\"\n", "page.toml:2: entry retry \"es\": character U+0007 is not allowed"},
      {"page.toml", "[loading]\nes = \"" + std::string(100000, 'a') + "\"\n",
       "page.toml:2: entry loading \"es\": 100000 characters, more than a text may have (200)"},
      {"page.toml", "[retry]\nes = \"\"\n", "page.toml:2: entry retry \"es\" is empty"},
      {"page.toml", "[retyr]\nes = \"a\"\n", "page.toml:1: unknown entry retyr"},
      // A quoted key may hold a line break or any control character; the message stays one line.
      {"texts.toml", "\"txt\\nexit\" = 1\n", "texts.toml:1: unknown entry txt\\nexit"},
      {"texts.toml", "\"txt_exit\\n\" = 1\n", "texts.toml:1: unknown entry txt_exit\\n"},
      {"rounds.toml", "[test1]\n\"1\\r\\t\" = 1\n", "rounds.toml:2: test1 has no round 1\\x0D\\t (rounds"},
      {"rounds.toml", "\"test\\n5\" = 1\n", "rounds.toml:1: unknown table test\\n5 (the tests"},
      {"tests.toml", "[test1]\n\"a\\u001bb\" = \"x\"\n", "tests.toml:2: test1 has an unknown key a\\x1Bb (known:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fragment);
    const std::string path = (dir / c.file).string();
    std::ofstream(path, std::ios::trunc) << c.text;
    try {
      // Just one of the four names matches, so one loader runs; if it does not throw, control
      // reaches the failure below.
      if (std::string(c.file) == "texts.toml") InterfaceTexts::Load(path);
      if (std::string(c.file) == "page.toml") PageTexts::Load(path);
      if (std::string(c.file) == "rounds.toml") RoundTable::Load(path);
      if (std::string(c.file) == "tests.toml") TestContent::LoadFile(path);
      ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
      const std::string msg = e.what();
      // Searching backwards from position 0 can only match at the start, so this asks that the
      // message begin with the path.
      EXPECT_EQ(msg.rfind(path, 0), 0u) << msg;
      EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
      // Holds for syntax errors as well as for keys with control characters, which are expected to
      // be written out as escapes.
      EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
  }
  // A folder or a missing file is said so, with no line 0.
  for (auto* load : {+[](const std::string& p) { InterfaceTexts::Load(p); },
                     +[](const std::string& p) { RoundTable::Load(p); },
                     +[](const std::string& p) { TestContent::LoadFile(p); }}) {
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and could not share one list.
    try {
      load(dir.string());
      ADD_FAILURE() << "a folder was accepted";
    } catch (const ContentError& e) {
      // Compared whole, not by fragment, so a stray line number would fail.
      EXPECT_EQ(std::string(e.what()), dir.string() + ": is a directory");
    }
    try {
      load((dir / "none.toml").string());
      ADD_FAILURE() << "a missing file was accepted";
    } catch (const ContentError& e) {
      // The words in brackets are the system's own text for a missing file, so this expectation
      // depends on the platform's wording.
      EXPECT_EQ(std::string(e.what()), (dir / "none.toml").string() + ": cannot read (No such file or directory)");
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vellaro

namespace vellaro {
namespace {

// The page's texts: every key in six languages, and the copy notice, which the app draws itself
// in fnt_texto, drawable in each.
TEST(PageTexts, EveryKeyHasSixTextsAndTheCopyNoticeIsInTheFont) {
  const PageTexts t = PageTexts::Load(kContent + "/page_texts.toml");
  auto backend = sdl::SdlBackend::Create({true, std::string(VELLARO_TEST_SOURCE_DIR) + "/assets", {}});
  for (auto c : kLanguages) {
    const std::string code(c);
    for (const auto& key : kPageKeys) EXPECT_FALSE(t.text(key, code).empty()) << key << " " << code;
    std::string missing;
    // The call is given a string to fill, so that a failure can print what the font lacks and not
    // merely that it lacks something.
    EXPECT_TRUE(backend->FontCovers("fnt_texto", t.text("copied", code), &missing)) << code << ": " << missing;
  }
  EXPECT_EQ(t.text("copied", "tr"), "Panoya kopyalandı");
  EXPECT_EQ(t.text("copied", "de"), "Copied to clipboard");  // English for any other language
  // This entry is a language tag, not a text to read: the content's own code is "pt", the value is
  // "pt-BR".
  EXPECT_EQ(t.text("lang_tag", "pt"), "pt-BR");
}

TEST(PageTexts, AFaultyTableIsRefusedNamingThePlace) {
  const auto path = (std::filesystem::temp_directory_path() / "vellaro_page_texts.toml").string();
  std::string good;
  {
    // The inner block closes the shipped file as soon as it is read; the cases add to or cut the
    // copy in memory.
    std::ifstream in(kContent + "/page_texts.toml");
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    // Several texts hold only [retry], yet the fault inside it is the one expected, so it must be
    // reported ahead of the entries that are absent. The last case cuts the shipped text at
    // [start_again]; were that heading renamed, find would give npos, substr would keep the whole
    // text, and the case would fail as accepted.
    std::string text, fragment;
  } cases[] = {
      {good + "[loadnig]\nen = \"x\"\n", ": unknown entry loadnig"},
      {"[retry]\nes = \"a\"\ntr = \"a\"\nfr = \"a\"\nit = \"a\"\npt = \"a\"\n", "retry has no \"en\" text"},
      {"[retry]\nde = \"x\"\n", ":2: entry retry has an unknown key de (known: es, tr, fr, it, pt, en)"},
      {"[retry]\nes = 5\n", ":2: entry retry \"es\" is a whole number, not a text"},
      {"[retry]\nes = \"\"\ntr = \"a\"\nfr = \"a\"\nit = \"a\"\npt = \"a\"\nen = \"a\"\n", ":2: entry retry \"es\" is empty"},
      {"retry = \"x\"\n", ":1: entry retry is a text, not a table"},
      {good.substr(0, good.find("[start_again]")), ": entry start_again is missing"},
  };
  for (const auto& c : cases) {
    // All cases share one path, so the old contents must go first, or the tail of a longer text
    // would remain behind a shorter one. The stream closes at the end of the statement, before the
    // load.
    std::ofstream(path, std::ios::trunc) << c.text;
    try {
      PageTexts::Load(path);
      ADD_FAILURE() << "accepted: " << c.fragment;
    } catch (const ContentError& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind(path, 0), 0u) << msg;
      EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
    }
  }
}

}  // namespace
}  // namespace vellaro
