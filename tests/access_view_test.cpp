// The screen as assistive technology sees it, on every screen of the real app: what a screen
// reader reads (roles, names in the app's language, reading order) and that each control's
// action is a tap that does what the control says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/rate_prompt.h"
#include "ads_test_helpers.h"
#include "core/transition.h"
#include "data/languages.h"
#include "platform/runtime/access_view.h"
#include "quiz_roads.h"

namespace vellaro::testing {
namespace {

namespace fs = std::filesystem;

// "role name" for every item, in reading order.
std::vector<std::string> Heard(const AccessView& v) {
  std::vector<std::string> out;
  for (const auto& it : v.items) out.push_back(it.role + " " + it.name);
  return out;
}

const AccessItem* Find(const AccessView& v, const std::string& name) {
  for (const auto& it : v.items)
    if (it.name == name) return &it;
  return nullptr;
}

struct Reader {
  explicit Reader(const std::string& lang = "en", const AppData* data = nullptr) : h(lang, data) {
    h.fp.access.wanted = true;
  }
  // The interface text and the access text of `key` in the reader's language.
  std::string ui(const std::string& key) { return h.app->context().interface_text(key); }
  std::string ax(const std::string& key) { return h.app->context().access_text(key); }
  const AccessView& view() const { return h.fp.access.view; }
  // Acts on the control named `name` as the page and the keyboard do: a tap at its action point.
  void Act(const std::string& name) {
    const AccessItem* it = Find(view(), name);
    ASSERT_NE(it, nullptr) << name;
    ASSERT_TRUE(it->tap.has_value()) << name << " is no control";
    h.Tap(it->tap->first, it->tap->second);
  }
  Harness h;
};

TEST(AccessText, ReadableParagraphsJoinLinesAndPartAtEmptyLines) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Select Test", {"Select Test"}},
      {"Which plant would\nyou give him?", {"Which plant would you give him?"}},
      {"Psychological tests\nbased on images.\n\nSolve all your doubts",
       {"Psychological tests based on images.", "Solve all your doubts"}},
      {"one#two", {"one two"}},                   // "#" breaks a line in the body style
      {"  spaced   out  \n\n\n", {"spaced out"}},  // runs of spaces and trailing breaks
      {"", {}},
      {"\n\n", {}},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(ReadableParagraphs(text), want) << text;
}

TEST(AccessView, NothingIsGatheredUnlessSomeoneReads) {
  Harness h;
  h.Run(5);
  EXPECT_EQ(h.fp.access.presented, 0);
  h.fp.access.wanted = true;
  h.Frame();
  EXPECT_EQ(h.fp.access.presented, 1);
}

TEST(AccessView, TheSplashReadsTheAppsNameOnceItsLettersShow) {
  Reader r;
  r.h.Run(20);
  EXPECT_TRUE(r.view().items.empty());
  r.h.Run(40);
  EXPECT_EQ(r.view().screen, "room_portada");
  EXPECT_EQ(Heard(r.view()), (std::vector<std::string>{"img Vellaro"}));
}

TEST(AccessView, TheMainMenuItsExitDialogAndTheOptionsOverlay) {
  Reader r;
  r.h.ToMenu();
  r.h.Run(12);
  EXPECT_EQ(r.view().screen, "room_menu");
  const auto menu = Heard(r.view());
  ASSERT_GE(menu.size(), 5u);
  EXPECT_EQ(menu[0], "button Back");
  EXPECT_EQ(menu[1], "button Options");
  EXPECT_EQ(menu[2], "heading Vellaro");
  EXPECT_EQ(menu.back(), "button Continue");  // the tap rule covers the screen: read last
  const AccessItem* cont = Find(r.view(), "Continue");
  EXPECT_TRUE(cont->whole_screen());
  // Each paragraph of the description is read once, though rings and shadows draw it many times.
  for (const auto& line : menu) EXPECT_EQ(std::count(menu.begin(), menu.end(), line), 1) << line;

  // The back arrow opens the exit dialog: its header, two links and Exit; the screen's tap rule
  // and the options icon are gone.
  r.Act("Back");
  r.h.Frame();
  EXPECT_EQ(Heard(r.view()), (std::vector<std::string>{"button Back", "heading " + r.ui("txt_try_another_app"),
                                                        "link Our other app, in the store",
                                                        "link One more app of ours, in the store",
                                                        "button " + r.ui("txt_exit")}));
  // Its Back closes it again; Options opens the overlay: only its three buttons are left.
  r.Act("Back");
  r.h.Run(2);
  r.Act("Options");
  r.h.Frame();
  EXPECT_EQ(Heard(r.view()), (std::vector<std::string>{"button " + r.ui("txt_rate_us"), "button " + r.ui("txt_more_apps"),
                                                        "button " + r.ui("txt_share_app")}));
  r.h.Back();
  r.h.Run(21);
  r.Act("Continue");
  r.h.Run(10);
  EXPECT_EQ(r.h.rt().screen(), room_menu_tests);
}

TEST(AccessView, TheTestButtonsAreNamedByTheirLabelsAndPickTheirTest) {
  for (const std::string lang : {"en", "fr"}) {
    Reader r(lang);
    ToTestSelection(r.h);
    r.h.Run(10);
    const auto heard = Heard(r.view());
    EXPECT_EQ(heard, (std::vector<std::string>{"button " + r.ax("back"), "heading " + r.ui("txt_select_test"),
                                               "button " + r.ui("txt_menu_test1"), "button " + r.ui("txt_menu_test2"),
                                               "button " + r.ui("txt_menu_test3"), "button " + r.ui("txt_menu_test4")}));
    EXPECT_EQ(heard[0], lang == "en" ? "button Back" : "button Retour");
    r.Act(heard[4].substr(7));
    EXPECT_EQ(r.h.g().num_test, 3) << lang;
  }
}

TEST(AccessView, InstructionsRoundAndResultRead) {
  Reader r;
  ToInstructions(r.h, 1);
  r.h.Run(15);
  auto heard = Heard(r.view());
  EXPECT_EQ(heard.front(), "heading In Love?");
  // The instruction text's first paragraph, its lines joined.
  const std::string first = r.h.app->context().data.content.get(1, "en").instructions;
  EXPECT_EQ(heard[1], "text " + ReadableParagraphs(first).front());
  EXPECT_EQ(heard.back(), "button Start the test");
  r.Act("Start the test");
  r.h.Run(20);
  ASSERT_EQ(r.h.rt().screen(), room_test);

  // The round: title, question, the four pictures (their digits choose them), the counter.
  heard = Heard(r.view());
  EXPECT_EQ(heard[0], "button Back");
  EXPECT_EQ(heard[1], "heading In Love?");
  EXPECT_EQ(heard[2], "text Which plant would you give him?");
  EXPECT_EQ(heard.back(), "text 1/10");
  std::vector<int> keys;
  for (const auto& it : r.view().items)
    if (it.key) keys.push_back(it.key);
  EXPECT_EQ(keys, (std::vector<int>{1, 2, 3, 4}));
  // Acting on picture 3 chooses button 3: its weight in the round table is 2.
  const AccessItem* third = nullptr;
  for (const auto& it : r.view().items)
    if (it.key == 3) third = &it;
  ASSERT_NE(third, nullptr);
  r.h.Tap(third->tap->first, third->tap->second);
  EXPECT_EQ(r.h.g().peso_imagen_select, 2);
  r.h.Run(50);

  for (int round = 2; round <= 10; ++round) Answer(r.h, 1);
  ASSERT_EQ(r.h.rt().screen(), room_resultado);
  heard = Heard(r.view());
  EXPECT_EQ(heard[0], "button Options");
  EXPECT_EQ(heard[1], "heading In Love?");
  EXPECT_EQ(heard[2].rfind("text ", 0), 0u);
  EXPECT_EQ(heard.back(), "button Choose another test");
  r.h.Run(20);  // taps count 30 frames after the result's entry
  r.Act("Choose another test");
  r.h.Run(10);
  EXPECT_EQ(r.h.rt().screen(), room_menu_tests);
}

// A round's pictures are named by their descriptions, in the app's language.
TEST(AccessView, ARoundsPicturesAreNamedByTheirDescriptions) {
  const fs::path file = fs::temp_directory_path() / "vellaro_access_descriptions.toml";
  {
    std::ofstream out(file);
    for (int t = 1; t <= 4; ++t)
      for (int p = 1; p <= 40; ++p) {
        out << "[test" << t << ".img" << p << "]\n";
        for (auto lang : kLanguages) out << lang << " = \"Picture " << (lang == "fr" ? "numéro " : "number ") << std::string(static_cast<size_t>(p), 'i') << "\"\n";
      }
  }
  const AppData& shared = shared_app_data();
  const AppData data{shared.texts, shared.content, shared.rounds, shared.access, PictureDescriptions::Load(file.string())};
  fs::remove(file);
  for (const std::string lang : {"en", "fr"}) {
    Reader r(lang, &data);
    ToRound1(r.h, 1);
    r.h.Run(10);
    std::vector<std::string> names;
    for (const auto& it : r.view().items)
      if (it.key) names.push_back(it.name);
    const std::string word = lang == "fr" ? "Picture numéro " : "Picture number ";
    // Test 1, round 1 shows pictures 1, 2, 3 and 4 on buttons 1 to 4.
    EXPECT_EQ(names, (std::vector<std::string>{word + "i", word + "ii", word + "iii", word + "iiii"}));
  }
  Reader shipped;
  ToRound1(shipped.h, 1);
  shipped.h.Run(10);
  EXPECT_NE(Find(shipped.view(), *shared.descriptions.text("spr_test1_img4", "en")), nullptr);
}

TEST(AccessView, TheRatePromptIsAllThereIsWhileItIsOpen) {
  Reader r;
  ToTestSelection(r.h);
  r.h.Run(12);
  r.h.g().mostrar_ventana_votar = 6;
  r.h.Back();  // to the main menu, and back to the test selection: the seventh visit
  r.h.Run(30);
  r.h.Tap(300, 600);
  r.h.Run(12);
  ASSERT_TRUE(r.h.rt().exists<ventana_votame>());
  EXPECT_EQ(Heard(r.view()), (std::vector<std::string>{"text " + r.ui("txt_rate_prompt_line1"),
                                                       "text " + r.ui("txt_rate_prompt_line2"),
                                                       "button " + r.ui("txt_yes"), "button " + r.ui("txt_no")}));
  r.Act(r.ui("txt_no"));
  r.h.Frame();
  EXPECT_FALSE(r.h.rt().exists<ventana_votame>());
}

}  // namespace
}  // namespace vellaro::testing
