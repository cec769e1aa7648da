// The test-selection, instructions and result screens on the fake platform.
#include <gtest/gtest.h>

#include "ads/gestion_publi.h"
#include "decor/minicorazon.h"
#include "menu/menu_buttons.h"
#include "quiz_roads.h"

namespace vellaro {
namespace {

using namespace testing;

TEST(TestSelection, EntryShowsTheBannerMakesTheFourButtonsThenCountsTheVisit) {
  Harness h;
  h.ToMenu();
  h.Run(19);
  h.Tap(300, 600);
  h.Run(8);
  size_t mark = h.calls().size();
  h.Frame();  // the switch: the screen is made
  auto since = h.CallsSince(mark);
  EXPECT_EQ(since, (std::vector<std::string>{"GoToScreen(\"room_menu_tests\")",
                                             "switch(\"room_menu_tests\")", "BannerShow()",
                                             "FileExists(\"ry.dat\")"}));
  EXPECT_EQ(h.g().mostrar_ventana_votar, 1);
  std::vector<std::string> kinds;
  for (const Object* o : h.rt().objects()) kinds.push_back(o->kind());
  EXPECT_EQ(kinds, (std::vector<std::string>{"gestion_publi", "fade", "btn_volver_salir",
                                             "main_menu_tests", "boton_chico", "boton_chico",
                                             "boton_chico", "boton_chico"}));
  const char* labels[] = {"Are you in Love?", "Are you Passionate?", "Are you Sexy?",
                          "Are you Jealous?"};
  auto buttons = h.rt().all<boton_chico>();
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(buttons[n]->test_num, n + 1);
    EXPECT_EQ(*buttons[n]->sprite, "spr_menu" + std::to_string(n + 1));
    EXPECT_EQ(buttons[n]->texto, labels[n]);
    EXPECT_EQ(buttons[n]->x, 300);
    EXPECT_EQ(buttons[n]->y, 330 + 170 * n);
    EXPECT_EQ(buttons[n]->depth, -10);
  }
  h.Frame();
  std::vector<DrawOp> label;
  for (const auto& t : h.fp.canvas.texts())
    if (t.text.text == "Are you Sexy?") label.push_back(t);
  ASSERT_EQ(label.size(), 1u);  // plain: one black copy
  EXPECT_EQ(label[0].text.color.r, 0);
  EXPECT_EQ(label[0].text.font, "fnt_texto");
  EXPECT_EQ(label[0].text.xscale, 0.7);
  EXPECT_EQ(label[0].text.y, 670);
}

// A label with a "#" in it is drawn as it is, on one line: the plain style breaks at "\n" only.
TEST(TestSelection, AHashInALabelIsDrawnNotALineBreak) {
  Harness h;
  ToTestSelection(h);
  for (boton_chico* b : h.rt().all<boton_chico>()) b->texto = "Test #" + std::to_string(b->test_num);
  h.Frame();
  std::vector<std::string> drawn;
  for (const auto& t : h.fp.canvas.texts())
    if (t.text.font == "fnt_texto" && t.text.xscale == 0.7) drawn.push_back(t.text.text);
  EXPECT_EQ(drawn, (std::vector<std::string>{"Test #1", "Test #2", "Test #3", "Test #4"}));
}

TEST(TestSelection, TheLastButtonTouchedBeforeTheSwitchDecides) {
  Harness h;
  ToTestSelection(h);
  h.Run(10);
  auto [x2, y2] = TestButton(2);
  auto [x4, y4] = TestButton(4);
  h.Tap(x2, y2);
  EXPECT_EQ(h.g().num_test, 2);
  h.Run(4);
  h.Tap(x4, y4);  // same darkening: no second transition, but the test changes
  EXPECT_EQ(h.rt().all<fade>().size(), 1u);
  h.Run(4);
  EXPECT_EQ(h.rt().screen(), room_instrucciones);
  h.Frame();
  EXPECT_EQ(h.rt().first<main_instrucciones>()->texto, "Jealous?");

  // A button touched while the back key's transition darkens: num_test is set, the road
  // still leads to the main menu.
  Harness b;
  ToTestSelection(b);
  b.Run(10);
  b.Back();
  auto [x3, y3] = TestButton(3);
  b.Tap(x3, y3);
  EXPECT_EQ(b.g().num_test, 3);
  b.Run(8);
  EXPECT_EQ(b.rt().screen(), room_menu);
}

TEST(TestSelection, BackKeyWaitsForTheArrivingTransition) {
  Harness h;
  ToTestSelection(h);
  h.Run(9);
  h.Back();  // tenth frame: the arriving transition still exists during input
  h.Run(12);
  EXPECT_EQ(h.rt().screen(), room_menu_tests);
  h.Back();
  h.Run(9);
  EXPECT_EQ(h.rt().screen(), room_menu);
}

// What a dialog that suspends everything does to the screen behind it: the suspended
// arriving transition still holds the lock, so a live back button starts no second one.
size_t Fades(Runtime& rt) {
  size_t n = 0;
  for (const Object* o : rt.objects()) n += std::string(o->kind()) == "fade";
  return n;
}

TEST(TestSelection, ASuspendedTransitionStillHoldsTheLock) {
  Harness h;
  ToTestSelection(h);
  h.Run(3);
  h.rt().SuspendAll(nullptr);
  h.rt().ResumeKind<btn_volver_salir>();
  auto* back = h.rt().first<btn_volver_salir>();
  h.Tap(back->x, back->y);
  EXPECT_EQ(Fades(h.rt()), 1u);
  h.rt().ResumeAll();
  h.Run(30);
  EXPECT_EQ(h.rt().screen(), room_menu_tests);
  EXPECT_FALSE(h.rt().exists<fade>());
}

TEST(Instructions, EntryResetsAndTheFirstHeartRisesFromBelow) {
  Harness h;
  ToInstructions(h, 1);  // at the end of this the instructions are made
  h.g().puntos_test = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  h.g().peso_imagen_select = 4;
  h.rt().GoToScreen(room_instrucciones);
  h.Frame();
  EXPECT_EQ(h.g().peso_imagen_select, 0);
  EXPECT_EQ(h.g().puntos_test, (std::array<int, 10>{0, 9, 9, 9, 9, 9, 9, 9, 9, 9}));
  EXPECT_TRUE(h.rt().all<minicorazon>().empty());
  h.Frame();
  auto hearts = h.rt().all<minicorazon>();
  ASSERT_EQ(hearts.size(), 1u);
  EXPECT_EQ(hearts[0]->depth, -100);
  EXPECT_GT(hearts[0]->posi_ini_y, 1080);
  EXPECT_LE(hearts[0]->posi_ini_y, 1120);
  EXPECT_EQ(hearts[0]->speed, 3);
}

TEST(Instructions, TapsCountFromTheFifteenthFrameAndAlsoDuringTheTransition) {
  Harness h;
  ToInstructions(h, 3);
  h.g().ronda = 7;
  h.g().puntos = 33;
  h.Run(13);
  h.Tap(300, 600);  // frame 14: ignored
  EXPECT_EQ(h.g().ronda, 7);
  EXPECT_FALSE(h.rt().exists<fade>());
  h.Tap(300, 600);  // frame 15
  EXPECT_EQ(h.g().ronda, 1);
  EXPECT_EQ(h.g().puntos, 0);
  EXPECT_EQ(h.g().estado, "carga_pregunta");
  ASSERT_TRUE(h.rt().exists<fade>());
  h.g().ronda = 7;
  h.g().estado = "espera";
  h.Tap(300, 600);  // during the transition: the three values again, no second transition
  EXPECT_EQ(h.g().ronda, 1);
  EXPECT_EQ(h.g().estado, "carga_pregunta");
  EXPECT_EQ(h.rt().all<fade>().size(), 1u);
  h.Run(8);
  EXPECT_EQ(h.rt().screen(), room_test);
  EXPECT_EQ(h.rt().first<main_test>()->texto, "Sexy?");
}

TEST(Instructions, BackKeyLeavesAtOnceUncounted) {
  Harness h;
  ToInstructions(h, 1);
  h.Run(12);  // the arriving transition is gone
  int count = h.rt().first<gestion_publi>()->contador_publi;
  h.Back();
  EXPECT_EQ(h.rt().screen(), room_menu_tests);
  EXPECT_FALSE(h.rt().exists<fade>());
  h.Run(2);
  EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, count);
}

TEST(Instructions, TextHangsFromItsTopEdgeWithItsShadow) {
  Harness h;
  ToInstructions(h, 2);
  h.Frame();
  const std::string& text = h.rt().first<main_instrucciones>()->texto1;
  ASSERT_EQ(text, h.app->context().data.content.get(2, "en").instructions);
  std::vector<DrawOp> copies;
  for (const auto& t : h.fp.canvas.texts())
    if (t.text.text == text) copies.push_back(t);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].text.x, 303);
  EXPECT_EQ(copies[0].text.y, 233);
  EXPECT_EQ(copies[0].text.color.r, 0);
  EXPECT_EQ(copies[1].text.y, 230);
  EXPECT_EQ(copies[1].text.color.r, 255);
  for (const auto& c : copies) {
    EXPECT_EQ(c.text.valign, VAlign::top);
    EXPECT_EQ(c.text.halign, HAlign::center);
    EXPECT_EQ(c.text.xscale, 0.7);
  }
  EXPECT_EQ(h.app->context().pen.valign, VAlign::middle);
}

// The result screen made straight from a given set of answers.
void ToResult(Harness& h, int total) {
  h.ToMenu();
  h.Run(20);
  h.g().num_test = 2;
  h.g().puntos = 0;
  h.g().ronda = 11;
  for (int i = 0; i < 10; ++i) h.g().puntos_test[i] = 1 + (i < total - 10 ? 1 : 0);
  for (int extra = total - 20; extra > 0; --extra)  // above 20: some slots hold more
    h.g().puntos_test[static_cast<size_t>(9 - (extra - 1) % 10)] += 1;
  h.rt().GoToScreen(room_resultado);
  h.Frame();
}

TEST(Result, TotalPicksTheBandThermometerAndHeartPoint) {
  struct Case {
    int total, band;
    double point;
  } cases[] = {{10, 1, 786}, {16, 1, 786}, {17, 2, 656}, {24, 2, 656},
               {25, 3, 537}, {32, 3, 537}, {33, 4, 371}, {40, 4, 371}};
  for (const auto& c : cases) {
    Harness h;
    ToResult(h, c.total);
    int sum = 0;
    for (int s : h.g().puntos_test) sum += s;
    ASSERT_EQ(sum, c.total);
    EXPECT_EQ(h.g().puntos, c.total);
    EXPECT_EQ(*h.rt().first<termometro>()->sprite, "spr_termo_" + std::to_string(c.band));
    h.Frame();
    auto* r = h.rt().first<main_resultado>();
    const TestTexts& t = h.app->context().data.content.get(2, "en");
    EXPECT_EQ(r->texto_resultado1, t.band_names[c.band - 1]) << c.total;
    EXPECT_EQ(r->texto_resultado2, t.band_paragraphs[c.band - 1]) << c.total;
    // Hearts from the band's point plus 1..10 on each axis, one every 10 to 35 frames.
    std::set<minicorazon*> seen;
    for (int f = 0; f < 300; ++f) {
      for (auto* m : h.rt().all<minicorazon>()) {
        if (!seen.insert(m).second) continue;
        EXPECT_GE(m->posi_ini_y, c.point + 1) << c.total;
        EXPECT_LE(m->posi_ini_y, c.point + 10) << c.total;
        EXPECT_EQ(m->depth, -100);
      }
      h.Frame();
    }
    EXPECT_GE(seen.size(), 300u / 35);
    EXPECT_LE(seen.size(), 300u / 10 + 1);
  }
}

TEST(Result, TapsLeaveAfterThirtyFramesNotOnTheIconAndTheBackKeyAtOnce) {
  Harness h;
  ToResult(h, 20);
  h.Run(28);
  h.Tap(300, 600);  // frame 29
  EXPECT_FALSE(h.rt().exists<fade>());
  h.Frame();  // frame 30: activado
  auto* icon = h.rt().first<boton_menu>();
  h.Tap(icon->x, icon->y);  // opens the options overlay, never the transition
  EXPECT_FALSE(h.rt().exists<fade>());
  h.Back();  // closes the overlay
  h.Tap(300, 600);
  EXPECT_TRUE(h.rt().exists<fade>());
  h.Run(9);
  EXPECT_EQ(h.rt().screen(), room_menu_tests);

  Harness b;
  ToResult(b, 40);
  int count = b.rt().first<gestion_publi>()->contador_publi;
  b.Back();  // its very first frame
  EXPECT_EQ(b.rt().screen(), room_menu_tests);
  EXPECT_FALSE(b.rt().exists<fade>());
  b.Run(2);
  EXPECT_EQ(b.rt().first<gestion_publi>()->contador_publi, count);
  EXPECT_EQ(b.app->context().pen.halign, HAlign::center);
}

// The instructions' and the result's back key switch at once, also while the arriving
// transition clears; once the screen's own tap has started the transition that leaves it, the
// key is refused and that transition arrives alone: one switch, one entry.
TEST(QuizBackKey, RefusedOnceTheLeavingTransitionDarkens) {
  enum Screen { instructions, result };
  struct Case {
    Screen screen;
    int back_at;  // frame of the leaving transition in which the key comes; 0: none started
  };
  const Case cases[] = {{instructions, 1}, {instructions, 2}, {instructions, 9},
                        {result, 1},       {result, 5},       {result, 9}};
  for (const Case& c : cases) {
    const std::string what = std::string(c.screen == instructions ? "instructions" : "result") +
                             ", frame " + std::to_string(c.back_at);
    Harness h;
    if (c.screen == instructions) {
      ToInstructions(h, 3);
      h.Run(14);
    } else {
      ToResult(h, 20);
      h.Run(30);
    }
    const int visits = h.g().mostrar_ventana_votar;
    const int count = h.rt().first<gestion_publi>()->contador_publi;
    size_t mark = h.calls().size();
    if (c.back_at == 1) {
      h.Frame({{InputEvent::Type::down, 300, 600}, {InputEvent::Type::up, 300, 600}, {InputEvent::Type::back}});
    } else {
      h.Tap(300, 600);
      h.Run(c.back_at - 2);
      h.Back();
    }
    ASSERT_TRUE(h.rt().exists<fade>()) << what;
    h.Run(10 - c.back_at);  // the transition's tenth frame: the switch
    h.Frame();              // the new screen's first frame: the change is counted
    const auto since = h.CallsSince(mark);
    const auto switches = std::count_if(since.begin(), since.end(),
                                        [](const std::string& s) { return s.rfind("switch(", 0) == 0; });
    EXPECT_EQ(switches, 1) << what;
    EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, count + 1) << what;
    if (c.screen == instructions) {
      EXPECT_EQ(h.rt().screen(), room_test) << what;
      EXPECT_EQ(h.g().num_test, 3) << what;
      EXPECT_EQ(h.g().ronda, 1) << what;
      EXPECT_EQ(std::count(since.begin(), since.end(), "BannerShow()"), 0) << what;
    } else {
      EXPECT_EQ(h.rt().screen(), room_menu_tests) << what;
      EXPECT_EQ(h.g().mostrar_ventana_votar, visits + 1) << what;
      EXPECT_EQ(std::count(since.begin(), since.end(), "BannerShow()"), 1) << what;
    }
  }
}

// A touch held on the instructions or the result leaves them when it is a tap: at most 30 frames.
TEST(Instructions, AndTheResultLeaveOnATouchHeldUpToThirtyFrames) {
  const int holds[] = {1, 19, 30, 31};
  for (int held : holds) {
    for (bool result : {false, true}) {
      Harness h;
      if (result) {
        ToResult(h, 20);
        h.Run(30);  // the result takes taps from its 30th frame
      } else {
        ToInstructions(h, 1);
        h.Run(14);  // the instructions take taps from their 15th frame
      }
      h.Frame({{InputEvent::Type::down, 300, 600}});
      h.Run(held - 1);
      h.Frame({{InputEvent::Type::up, 300, 600}});
      EXPECT_EQ(h.rt().exists<fade>(), held <= 30)
          << (result ? "result" : "instructions") << ", held " << held << " frames";
    }
  }
}

TEST(QuizBackKey, StillAtOnceWhileTheArrivingTransitionClears) {
  Harness h;
  ToInstructions(h, 1);  // the arriving transition clears for ten more frames
  h.Run(3);
  ASSERT_TRUE(h.rt().exists<fade>());
  h.Back();
  EXPECT_EQ(h.rt().screen(), room_menu_tests);
}

TEST(Result, BandTextsInterleaveLeftAlignedAndTheRuleComesLast) {
  Harness h;
  ToResult(h, 28);
  h.Frame();
  auto* r = h.rt().first<main_resultado>();
  std::vector<std::pair<double, double>> at;
  std::vector<int> colour;
  const auto& ops = h.fp.canvas.ops;
  size_t last = 0;
  for (size_t i = 0; i < ops.size(); ++i) {
    const DrawOp& t = ops[i];
    if (t.op != "text") continue;
    if (t.text.text == r->texto_resultado1 || t.text.text == r->texto_resultado2) {
      last = i;
      at.push_back({t.text.x, t.text.y});
      colour.push_back(t.text.color.r);
      EXPECT_EQ(t.text.halign, HAlign::left);
      EXPECT_EQ(t.text.valign, VAlign::top);
      EXPECT_EQ(t.text.xscale, 0.6);
    }
  }
  EXPECT_EQ(at, (std::vector<std::pair<double, double>>{{122, 222}, {122, 292}, {123, 223},
                                                        {123, 293}, {120, 220}, {120, 290},
                                                        {119, 219}, {119, 289}}));
  EXPECT_EQ(colour, (std::vector<int>{0, 0, 0, 0, 255, 255, 255, 255}));
  ASSERT_GE(ops.size(), last + 3);
  EXPECT_EQ(ops[last + 1].op, "line");  // the rule after the texts
  EXPECT_EQ(ops[last + 2].op, "line");
}

}  // namespace
}  // namespace vellaro
