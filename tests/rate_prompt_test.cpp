// The rate prompt on the fake platform: when it opens, its window and buttons, the marker file.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/rate_prompt.h"
#include "ads_test_helpers.h"
#include "menu/menu_buttons.h"

namespace vellaro {
namespace {

using testing::Ads;
using testing::Harness;
using Strings = std::vector<std::string>;

// The app on the fake platform, visiting the test selection.
struct Visits {
  Harness h;
  Visits() = default;
  explicit Visits(const std::string& lang) : h(lang) {}
  explicit Visits(const std::map<std::string, bool>& files) { h.fp.services.files = files; }

  void Frame(const std::vector<InputEvent>& in = {}) { h.Frame(in); }
  void Run(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Tap(double x, double y) {
    Frame({{InputEvent::Type::down, x, y}, {InputEvent::Type::up, x, y}});
  }
  void Back() { Frame({{InputEvent::Type::back}}); }
  // An entry without a transition (as by the back key of the instructions or result screen).
  void VisitAtOnce() {
    h.rt().GoToScreen(room_menu_tests);
    Frame();
  }
  // An entry by a transition; returns with the switch just carried out.
  void VisitByTransition() {
    while (h.rt().exists<fade>()) Frame();
    start_transition(h.rt(), room_menu_tests);
    Run(10);
  }
  // The main menu with its arriving transition gone.
  void ReadyMenu() {
    h.ToMenu();
    Run(12);
  }
  // A seventh visit, at once: the prompt opens.
  void OpenAtOnce() {
    h.g().mostrar_ventana_votar = 6;
    VisitAtOnce();
  }
  bool open() { return h.rt().exists<ventana_votame>(); }
  int visits() { return h.g().mostrar_ventana_votar; }
  Runtime& rt() { return h.rt(); }
};

TEST(RatePrompt, VisitsOneToSixCountAndTheSeventhOpensOverASuspendedScreen) {
  Visits v;
  v.ReadyMenu();
  for (int i = 1; i <= 6; ++i) {
    v.VisitAtOnce();
    EXPECT_FALSE(v.open()) << "visit " << i;
    EXPECT_EQ(v.visits(), i);
  }
  Ads(v.h).contador_publi = 9;
  size_t mark = v.h.calls().size();
  v.VisitByTransition();
  ASSERT_TRUE(v.open());
  EXPECT_EQ(v.visits(), 0);
  auto since = v.h.CallsSince(mark);
  auto open_at = std::find(since.begin(), since.end(), "SuspendAll(false)");
  ASSERT_NE(open_at, since.end());
  EXPECT_EQ(*(open_at + 1), "ResumeKind(\"gestion_publi\")");
  EXPECT_EQ(std::count(since.begin(), since.end(), "BannerHide()"), 0);  // the banner stays

  auto* w = v.rt().first<ventana_votame>();
  auto* yes = v.rt().first<boton_sivota5>();
  auto* no = v.rt().first<boton_novota5>();
  EXPECT_EQ(std::tuple(w->x, w->y, w->depth, w->xscale, w->alpha), std::tuple(300.0, 510.0, -10, 1.1, 0.0));
  EXPECT_EQ(std::tuple(yes->x, yes->y, yes->depth, yes->alpha), std::tuple(170.0, 660.0, -100, 0.0));
  EXPECT_EQ(std::tuple(no->x, no->y, no->depth, no->alpha), std::tuple(430.0, 660.0, -100, 0.0));
  for (const Object* o : v.rt().objects()) {
    const std::string k = o->kind();
    const bool stays_live = k == "gestion_publi" || k == "ventana_votame" || k == "boton_sivota5" ||
                            k == "boton_novota5" || o->id() > no->id();
    // A back/exit button made after the controller is the screen's choice; the rest is held.
    if (k != "btn_volver_salir") {
      EXPECT_EQ(o->suspended(), !stays_live) << k;
    }
  }
  // The change is still counted one frame later, and no interstitial comes on this visit.
  v.Frame();
  EXPECT_EQ(Ads(v.h).contador_publi, 10);
  EXPECT_EQ(v.h.fp.services.log.count_of("InterstitialShow"), 0u);
}

TEST(RatePrompt, AVisitWithAnInterstitialDueOnlyCountsAndTheNextOneOpens) {
  Visits v;
  v.ReadyMenu();
  v.h.g().mostrar_ventana_votar = 6;
  Ads(v.h).contador_publi = 14;
  v.VisitByTransition();
  EXPECT_FALSE(v.open());
  EXPECT_EQ(v.visits(), 7);
  size_t lines = v.h.fp.services.debug_lines.size();
  v.Frame();
  EXPECT_EQ(testing::LinesSince(v.h, lines).back(), "INTERSTICIAL AUN CARGANDO");
  v.VisitAtOnce();
  EXPECT_TRUE(v.open());
  EXPECT_EQ(v.visits(), 0);
}

TEST(RatePrompt, TheWindowAndItsLabels) {
  for (const char* lang : {"en", "tr"}) {
    Visits v{std::string(lang)};
    v.h.ToMenu();
    v.OpenAtOnce();
    ASSERT_TRUE(v.open());
    v.Frame();
    const auto& ops = v.h.fp.canvas.ops;
    auto round = std::find_if(ops.begin(), ops.end(), [](const auto& o) { return o.op == "roundrect"; });
    ASSERT_NE(round, ops.end());
    EXPECT_EQ(std::tuple(round->x1, round->y1, round->x2, round->y2, round->color, round->alpha),
              std::tuple(28.0, 300.0, 570.0, 700.0, kWhite, 0.5));
    std::vector<std::tuple<double, double, double, double, double>> lines;
    for (const auto& o : ops)
      if (o.op == "line" && o.color == kGrey) lines.emplace_back(o.x1, o.y1, o.x2, o.y2, o.width);
    EXPECT_EQ(lines, (std::vector<std::tuple<double, double, double, double, double>>{
                         {28, 600, 570, 600, 1}, {300, 600, 300, 700, 1}}));
    auto& app = v.h.app->context();
    struct Label {
      std::string text;
      double x, y, scale;
    };
    const Label labels[] = {{app.interface_text("txt_rate_prompt_line1"), 300, 390, 0.8},
                            {app.interface_text("txt_rate_prompt_line2"), 300, 530, 0.8},
                            {app.interface_text("txt_yes"), 170, 660, 0.7},
                            {app.interface_text("txt_no"), 430, 660, 0.7}};
    for (const Label& l : labels) {
      int faces = 0, second_ring_copy = 0;
      for (const auto& o : v.h.fp.canvas.texts()) {
        if (o.text.text != l.text) continue;
        EXPECT_EQ(o.text.xscale, l.scale);
        EXPECT_EQ(o.text.font, "fnt_titulo");
        if (o.text.gradient && o.text.x == l.x + 1 && o.text.y == l.y + 1) ++faces;
        if (!o.text.gradient && o.text.color == kWhite && o.text.x == l.x + 3 && o.text.y == l.y + 3)
          ++second_ring_copy;
      }
      EXPECT_EQ(std::pair(faces, second_ring_copy), std::pair(1, 1)) << lang << " " << l.text;
    }
    // Nothing of the suspended screen is drawn: only the window's texts.
    EXPECT_EQ(v.h.fp.canvas.texts().size(), 4u * 39u) << lang;
  }
}

TEST(RatePrompt, TheBackKeyDoesNothingWhileItIsOpen) {
  Visits v;
  v.ReadyMenu();
  v.OpenAtOnce();
  ASSERT_TRUE(v.open());
  size_t mark = v.h.calls().size();
  v.Back();
  v.Run(3);
  EXPECT_TRUE(v.open());
  EXPECT_FALSE(v.rt().exists<fade>());
  EXPECT_EQ(v.rt().screen(), room_menu_tests);
  for (const auto& c : v.h.CallsSince(mark)) EXPECT_NE(c.rfind("Resume", 0), 0u) << c;
}

// Closing by Yes or No: what each calls, and the screen live again as it was.
TEST(RatePrompt, YesRequestsTheReviewAndLeavesTheMarkerNoOnlyCloses) {
  struct Case {
    double x;  // where the lower band is touched
    Strings calls;
  };
  const Case cases[] = {
      {60, {"RequestReview()", "FileExists(\"ry.dat\")", "CreateEmptyFile(\"ry.dat\")", "ResumeAll()"}},
      {299, {"RequestReview()", "FileExists(\"ry.dat\")", "CreateEmptyFile(\"ry.dat\")", "ResumeAll()"}},
      {300, {"ResumeAll()"}},  // the divider belongs to No
      {540, {"ResumeAll()"}},
  };
  for (const Case& c : cases) {
    Visits v;
    v.ReadyMenu();
    v.OpenAtOnce();
    ASSERT_TRUE(v.open());
    v.Run(2);
    v.h.g().mostrar_ventana_votar = 3;  // the destroy handler sets it to 0 in any case
    size_t mark = v.h.calls().size();
    v.Tap(c.x, 660);
    EXPECT_EQ(v.h.CallsSince(mark), c.calls) << c.x;
    EXPECT_FALSE(v.open());
    EXPECT_FALSE(v.rt().exists<boton_sivota5>() || v.rt().exists<boton_novota5>());
    EXPECT_EQ(v.visits(), 0);
    for (const Object* o : v.rt().objects()) EXPECT_FALSE(o->suspended()) << o->kind();
    EXPECT_EQ(v.h.fp.services.files.count("ry.dat"), c.calls.size() > 1 ? 1u : 0u);
  }
}

// The touch areas are the drawn cells: Yes x 28 to 300, No x 300 to 570, both y 600 to 700,
// the far edges excluded as a picture's box excludes them.
TEST(RatePrompt, TheTouchAreasAreTheDrawnCells) {
  enum Answer { none, yes, no };
  struct Case {
    double x, y;
    Answer answer;
  };
  const Case cases[] = {
      // Yes: each edge just inside, then just outside.
      {28, 650, yes}, {27.5, 650, none}, {299.5, 650, yes}, {164, 600, yes}, {164, 599.5, none},
      {164, 699.5, yes}, {164, 700, none}, {28, 600, yes}, {299.5, 699.5, yes},
      // What the old touch area got wrong: near the cell's edges, and below the panel.
      {34, 605, yes}, {170, 705, none}, {40, 709, none},
      // No.
      {300, 650, no}, {569.5, 650, no}, {570, 650, none}, {435, 600, no}, {435, 599.5, none},
      {435, 699.5, no}, {435, 700, none}, {565, 605, no}, {430, 705, none},
      // The window above the band.
      {300, 450, none}, {164, 590, none},
  };
  for (const Case& c : cases) {
    Visits v;
    v.ReadyMenu();
    v.OpenAtOnce();
    ASSERT_TRUE(v.open());
    v.Run(2);
    v.Tap(c.x, c.y);
    EXPECT_EQ(v.open(), c.answer == none) << c.x << "," << c.y;
    EXPECT_EQ(v.h.fp.services.log.count_of("RequestReview"), c.answer == yes ? 1u : 0u) << c.x << "," << c.y;
    EXPECT_EQ(v.h.fp.services.files.count("ry.dat"), c.answer == yes ? 1u : 0u) << c.x << "," << c.y;
  }
}

TEST(RatePrompt, AfterNoItComesBackOnTheSeventhVisit) {
  Visits v;
  v.ReadyMenu();
  v.OpenAtOnce();
  v.Tap(430, 660);
  ASSERT_FALSE(v.open());
  for (int i = 1; i <= 6; ++i) {
    v.VisitAtOnce();
    ASSERT_FALSE(v.open()) << i;
  }
  v.VisitAtOnce();
  EXPECT_TRUE(v.open());
}

TEST(RatePrompt, YesSilencesItForGoodAlsoInTheNextRun) {
  std::map<std::string, bool> files;
  {
    Visits v;
    v.h.ToMenu();
    v.OpenAtOnce();
    v.Tap(170, 660);
    files = v.h.fp.services.files;
    for (int i = 0; i < 10; ++i) v.VisitAtOnce();
    EXPECT_FALSE(v.open());
    EXPECT_EQ(v.visits(), 0);
  }
  ASSERT_EQ(files.count("ry.dat"), 1u);
  Visits next(files);  // the same storage, a new run
  next.ReadyMenu();
  for (int i = 0; i < 15; ++i) next.VisitAtOnce();
  EXPECT_FALSE(next.open());
  EXPECT_EQ(next.visits(), 0);
  EXPECT_EQ(next.h.fp.services.log.count_of("CreateEmptyFile"), 0u);
}

TEST(RatePrompt, AMarkerThatCannotBeWrittenStillClosesThePrompt) {
  Visits v;
  v.h.fp.services.storage_writable = false;
  v.h.ToMenu();
  v.OpenAtOnce();
  v.Tap(170, 660);
  EXPECT_FALSE(v.open());
  EXPECT_EQ(v.h.fp.services.log.count_of("CreateEmptyFile"), 1u);
  v.Run(5);
  EXPECT_EQ(v.rt().screen(), room_menu_tests);
  // Without its marker the prompt asks again seven visits later.
  for (int i = 0; i < 6; ++i) v.VisitAtOnce();
  EXPECT_FALSE(v.open());
  v.VisitAtOnce();
  EXPECT_TRUE(v.open());
}

// Full-screen black covers drawn in the last frame, as their opacities.
std::vector<double> Covers(Harness& h) {
  std::vector<double> out;
  for (const auto& o : h.fp.canvas.ops)
    if (o.op == "rect" && o.color == kBlack && o.x2 == 600 && o.y2 == 1080) out.push_back(o.alpha);
  return out;
}

TEST(RatePrompt, AClearingTransitionComesBackAtNineTenthsWhenItCloses) {
  Visits v;
  v.ReadyMenu();
  v.h.g().mostrar_ventana_votar = 6;
  v.VisitByTransition();
  ASSERT_TRUE(v.open());
  ASSERT_TRUE(v.rt().exists<fade>());
  v.Run(5);
  EXPECT_TRUE(Covers(v.h).empty());
  v.Tap(430, 660);
  EXPECT_EQ(Covers(v.h), std::vector<double>{0.9});
  v.Frame();
  EXPECT_EQ(Covers(v.h), std::vector<double>{0.8});
  v.Run(8);
  EXPECT_FALSE(v.rt().exists<fade>());

  // Entered by the immediate back key of the instructions: nothing darkens on closing.
  Visits b;
  b.ReadyMenu();
  b.h.rt().GoToScreen(room_instrucciones);
  b.Run(3);
  b.h.g().mostrar_ventana_votar = 6;
  b.Back();
  ASSERT_TRUE(b.open());
  b.Frame();
  b.Tap(430, 660);
  EXPECT_TRUE(Covers(b.h).empty());
  EXPECT_FALSE(b.rt().exists<fade>());
}

TEST(RatePrompt, ADarkeningTransitionIsHeldUntilItClosesThenSwitches) {
  Visits v;
  v.ReadyMenu();
  v.rt().GoToScreen(room_instrucciones);
  v.Run(20);
  ASSERT_TRUE(start_transition(v.rt(), room_test));
  v.Run(3);
  v.h.g().mostrar_ventana_votar = 6;
  // The test selection made at once while the transition still darkens. The app's own back
  // keys no longer do this (they are refused once the screen's transition darkens), but the
  // prompt holds whatever transition it finds.
  v.rt().GoToScreen(room_menu_tests);
  v.Frame();
  ASSERT_EQ(v.rt().screen(), room_menu_tests);
  ASSERT_TRUE(v.open());
  const int held = v.rt().first<fade>()->a;
  v.Run(15);
  EXPECT_EQ(v.rt().first<fade>()->a, held);
  EXPECT_EQ(v.rt().screen(), room_menu_tests);
  v.Tap(430, 660);
  EXPECT_EQ(v.rt().first<fade>()->a, held + 1);
  v.Run(10 - held - 1);
  EXPECT_EQ(v.rt().screen(), room_test);
}

}  // namespace
}  // namespace vellaro
