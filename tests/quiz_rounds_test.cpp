// The round screen on the fake platform: the choice rule, pulse, check mark and back key.
#include <gtest/gtest.h>

#include "quiz_roads.h"

namespace vellaro {
namespace {

using namespace testing;

// Round 1 of test 1 with the arriving transition gone.
void ReadyRound1(Harness& h) {
  ToRound1(h, 1);
  h.Run(10);
  ASSERT_FALSE(h.rt().exists<fade>());
}

std::vector<bool> FramesShown(Runtime& rt) {
  return {rt.first<selec_img1>()->visible, rt.first<selec_img2>()->visible,
          rt.first<selec_img3>()->visible, rt.first<selec_img4>()->visible};
}

TEST(RoundScreen, EntryAppliesTheRoundAfterTheButtonsExist) {
  Harness h;
  ToRound1(h, 4);
  EXPECT_EQ(h.g().estado, "espera");
  auto* mt = h.rt().first<main_test>();
  EXPECT_EQ(mt->texto, "Jealous?");
  EXPECT_EQ(mt->txt_ronda, 1);
  EXPECT_EQ(mt->texto1, h.app->context().data.content.get(4, "en").questions[0]);
  // Test 4, round 1: 4:4 2:2 1:1 3:3.
  btn_img_opcion* b[] = {h.rt().first<btn_img_opcion1>(), h.rt().first<btn_img_opcion2>(),
                         h.rt().first<btn_img_opcion3>(), h.rt().first<btn_img_opcion4>()};
  const char* pics[] = {"spr_test4_img4", "spr_test4_img2", "spr_test4_img1", "spr_test4_img3"};
  int weights[] = {4, 2, 1, 3};
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(*b[n]->sprite, pics[n]);
    EXPECT_EQ(b[n]->valor, weights[n]);
    EXPECT_EQ(b[n]->xscale, 1.67);
  }
  EXPECT_EQ(FramesShown(h.rt()), std::vector<bool>(4, false));
}

// The first run of texts drawn in the frame (texts one after another, nothing else between).
std::vector<TextDraw> FirstTextRun(const std::vector<DrawOp>& ops) {
  std::vector<TextDraw> run;
  for (const DrawOp& op : ops) {
    if (op.op == "text") run.push_back(op.text);
    else if (!run.empty()) break;
  }
  return run;
}

bool SameCopies(const std::vector<TextDraw>& a, const std::vector<TextDraw>& b) {
  auto same = [](const TextDraw& x, const TextDraw& y) {
    return x.text == y.text && x.font == y.font && x.x == y.x && x.y == y.y && x.xscale == y.xscale &&
           x.yscale == y.yscale && x.angle == y.angle && x.color == y.color && x.alpha == y.alpha &&
           x.halign == y.halign && x.valign == y.valign && x.gradient == y.gradient;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

TEST(RoundScreen, TellsTheNextRoundsTextsAsThatRoundDrawsThem) {
  // The instructions tell round 1's texts, each round the next one's: copy for copy what that
  // round's first frame draws as its run of texts, in both alphabets' languages.
  for (const char* lang : {"en", "tr"}) {
    SCOPED_TRACE(lang);
    Harness h(lang);
    ToRound1(h, 2);
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(::testing::Message() << "round " << round);
      const auto& told = h.fp.canvas.upcoming;
      ASSERT_GE(told.size(), 2u);
      const std::vector<TextDraw> expected = told[told.size() - 2];  // the latest is the next round's
      h.Frame();  // any frame of the round: its texts stay
      const std::vector<TextDraw> drawn = FirstTextRun(h.fp.canvas.ops);
      ASSERT_GT(drawn.size(), 20u) << "the title's outline, the question and the counter";
      EXPECT_TRUE(SameCopies(expected, drawn));
      h.Run(9);
      Answer(h, 1);
    }
  }
}

TEST(RoundScreen, OneAnswerFollowsItsTimelineFrameByFrame) {
  Harness h;
  ReadyRound1(h);
  auto* b3 = h.rt().first<btn_img_opcion3>();
  const int weight = b3->valor;  // test 1 round 1, option 3: weight 2
  ASSERT_EQ(weight, 2);
  h.Tap(b3->x, b3->y);  // frame 0
  EXPECT_EQ(FramesShown(h.rt()), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(h.g().peso_imagen_select, weight);
  EXPECT_EQ(b3->xscale, 1.678);
  EXPECT_FALSE(h.rt().exists<check>());

  struct Expect {
    int frame;
    double pulse;
  };
  // Exact values: the pulse is counted in whole thousandths.
  const Expect pulse[] = {{7, 1.706}, {8, 1.706}, {17, 1.661}, {25, 1.625},
                          {26, 1.625}, {30, 1.635}, {31, 1.67}};
  size_t next = 0;
  for (int f = 1; f <= 40; ++f) {
    h.Frame();
    auto* c = h.rt().first<check>();
    if (f == 1) {
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->x, b3->x + 70);
      EXPECT_EQ(c->y, b3->y + 70);
      EXPECT_EQ(c->depth, -10);
      EXPECT_EQ(c->xscale, 0.16);
    }
    if (f == 6 || f == 20) {
      EXPECT_EQ(c->xscale, 0.91) << f;
    }
    if (next < std::size(pulse) && pulse[next].frame == f) {
      EXPECT_EQ(b3->xscale, pulse[next].pulse) << "frame " << f;
      EXPECT_EQ(b3->yscale, pulse[next].pulse) << "frame " << f;
      ++next;
    }
    if (f == 17) {
      EXPECT_EQ(b3->bandera, 1);
    }
    if (f == 30) {
      EXPECT_EQ(h.g().ronda, 1);
      EXPECT_FALSE(h.rt().exists<fade>());
    }
    if (f == 31) {
      EXPECT_EQ(h.g().puntos_test[0], weight);
      EXPECT_EQ(h.g().ronda, 2);
      EXPECT_EQ(h.g().estado, "carga_pregunta");
      EXPECT_EQ(b3->bandera, 3);
      EXPECT_TRUE(h.rt().exists<fade>());
    }
    if (f < 40) {
      ASSERT_EQ(h.rt().first<main_test>()->txt_ronda, 1) << f;
    }
  }
  EXPECT_EQ(next, std::size(pulse));
  // Frame 40 was the transition's tenth: round 2 is made.
  EXPECT_EQ(h.rt().first<main_test>()->txt_ronda, 2);
  EXPECT_EQ(h.g().estado, "espera");
  EXPECT_EQ(*h.rt().first<btn_img_opcion1>()->sprite, "spr_test1_img7");
}

TEST(RoundScreen, ChoiceRuleRefusesEveryTouchButTheFirstAccepted) {
  // Two touches in one frame on two buttons: only the first is taken.
  Harness two;
  ReadyRound1(two);
  auto [x1, y1] = Option(two.rt(), 1);
  auto [x4, y4] = Option(two.rt(), 4);
  two.Frame({{InputEvent::Type::down, x1, y1}, {InputEvent::Type::down, x4, y4}});
  EXPECT_EQ(FramesShown(two.rt()), (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(two.g().peso_imagen_select, two.rt().first<btn_img_opcion1>()->valor);
  EXPECT_EQ(two.rt().first<btn_img_opcion4>()->bandera, 3);

  // A later touch on the same or another button, also once the check mark exists.
  Harness later;
  ReadyRound1(later);
  Answer(later, 2);  // plays on into round 2
  auto* b = later.rt().first<btn_img_opcion2>();
  later.Tap(b->x, b->y);
  later.Run(3);
  for (int opt : {1, 2, 3}) {
    auto [x, y] = Option(later.rt(), opt);
    later.Tap(x, y);
  }
  EXPECT_EQ(FramesShown(later.rt()), (std::vector<bool>{false, true, false, false}));

  // A touch while the arriving transition still clears.
  Harness early;
  ToRound1(early, 1);
  early.Run(9);  // the transition's last clearing frame is next
  auto [x, y] = Option(early.rt(), 1);
  early.Tap(x, y);
  EXPECT_EQ(FramesShown(early.rt()), std::vector<bool>(4, false));
  early.Tap(x, y);
  EXPECT_EQ(FramesShown(early.rt()), (std::vector<bool>{true, false, false, false}));
}

TEST(RoundScreen, CounterShowsTheScreensOwnRoundWhileTheTransitionDarkens) {
  Harness d;
  ReadyRound1(d);
  for (int r = 1; r <= 3; ++r) Answer(d, 1);
  auto [x, y] = Option(d.rt(), 1);
  d.Tap(x, y);
  d.Run(31);  // the check mark has raised ronda; the transition darkens
  ASSERT_EQ(d.g().ronda, 5);
  for (int k = 0; k < 9; ++k) {
    d.Frame();
    std::vector<std::string> counters;
    for (const auto& t : d.fp.canvas.texts())
      if (t.text.text.find("/10") != std::string::npos) counters.push_back(t.text.text);
    ASSERT_EQ(counters, (std::vector<std::string>{"4/10", "4/10"})) << "darkening frame " << k;
  }
  EXPECT_EQ(d.rt().first<main_test>()->txt_ronda, 5);  // made anew at the switch
}

TEST(RoundScreen, BackKeyStepsARoundBackOrLeavesFromRoundOne) {
  // Round 4 → round 3, its pictures and weights again; slot 2 keeps the earlier answer.
  Harness h;
  ReadyRound1(h);
  for (int r = 1; r <= 3; ++r) Answer(h, 4);
  const int slot2 = h.g().puntos_test[2];
  size_t mark = h.calls().size();
  h.Back();
  EXPECT_EQ(h.g().ronda, 3);
  EXPECT_EQ(h.g().estado, "carga_pregunta");
  EXPECT_TRUE(h.rt().exists<fade>());
  h.Back();  // during the transition: nothing
  EXPECT_EQ(h.g().ronda, 3);
  h.Run(9);
  EXPECT_EQ(h.CallsSince(mark).back(), "switch(\"room_test\")");
  EXPECT_EQ(h.rt().first<main_test>()->txt_ronda, 3);
  EXPECT_EQ(*h.rt().first<btn_img_opcion1>()->sprite, "spr_test1_img12");
  EXPECT_EQ(h.rt().first<btn_img_opcion1>()->valor, 3);
  EXPECT_EQ(h.g().puntos_test[2], slot2);

  // Round 1 → the test selection, ronda stays 1.
  Harness one;
  ReadyRound1(one);
  one.Back();
  one.Run(9);
  EXPECT_EQ(one.rt().screen(), room_menu_tests);
  EXPECT_EQ(one.g().ronda, 1);

  // During the arriving transition: nothing.
  Harness early;
  ToRound1(early, 1);
  early.Back();
  early.Run(12);
  EXPECT_EQ(early.rt().screen(), room_test);
  EXPECT_EQ(early.g().ronda, 1);
}

TEST(RoundScreen, BackKeyWaitsForAPendingAnswer) {
  // Round 4 with a check mark counting down: the back key is refused, the answer lands in
  // slot 3 and the app goes on to round 5 once.
  Harness h;
  ReadyRound1(h);
  for (int r = 1; r <= 3; ++r) Answer(h, 1);
  const int opt = OptionOfWeight(h, 2);
  auto [x, y] = Option(h.rt(), opt);
  h.Tap(x, y);
  h.Run(25);
  h.Back();
  EXPECT_EQ(h.g().ronda, 4);
  EXPECT_FALSE(h.rt().exists<fade>());
  h.Run(15);
  EXPECT_EQ(h.g().puntos_test[3], 2);
  EXPECT_EQ(h.g().ronda, 5);
  EXPECT_EQ(h.rt().first<main_test>()->txt_ronda, 5);

  // Round 1 keeps its row: it leaves, and the check mark's alarm starts no second transition
  // (nor records the answer: below); the test selection is where the user lands.
  Harness one;
  ReadyRound1(one);
  auto [x1, y1] = Option(one.rt(), 1);
  one.Tap(x1, y1);
  one.Run(25);
  one.Back();
  ASSERT_TRUE(one.rt().exists<fade>());
  size_t mark = one.calls().size();
  one.Run(9);  // the check mark fires in the transition's seventh frame
  EXPECT_EQ(one.rt().screen(), room_menu_tests);
  EXPECT_EQ(one.rt().all<fade>().size(), 1u);
  auto since = one.CallsSince(mark);
  EXPECT_EQ(std::count(since.begin(), since.end(), "switch(\"room_menu_tests\")"), 1);
  one.Run(30);
  EXPECT_EQ(one.rt().screen(), room_menu_tests);
  EXPECT_FALSE(one.rt().exists<fade>());
}

// A check mark whose screen is leaving records nothing: no slot written, the round as it was,
// whether the back key of round 1 or the back/exit button of any round leaves.
TEST(RoundScreen, APendingAnswerLeavesWithItsScreen) {
  enum Leave { back_key, exit_button };
  struct Case {
    int round;
    Leave leave;
  };
  for (const Case& c : {Case{1, back_key}, Case{1, exit_button}, Case{4, exit_button}}) {
    const std::string what = "round " + std::to_string(c.round) + (c.leave == back_key ? ", back key" : ", button");
    Harness h;
    ReadyRound1(h);
    for (int r = 1; r < c.round; ++r) Answer(h, 1);
    ASSERT_EQ(h.g().ronda, c.round);
    const auto slots = h.g().puntos_test;
    const int slot = c.round - 1;
    h.g().puntos_test[static_cast<size_t>(slot)] = 9;  // what an earlier test left there
    auto [x, y] = Option(h.rt(), OptionOfWeight(h, 3));
    h.Tap(x, y);
    h.Run(25);  // the check mark fires five frames from now, before the switch
    if (c.leave == back_key)
      h.Back();
    else
      h.Tap(48, 48);
    ASSERT_TRUE(h.rt().exists<fade>()) << what;
    h.Run(9);
    EXPECT_EQ(h.rt().screen(), room_menu_tests) << what;
    EXPECT_EQ(h.g().ronda, c.round) << what;
    EXPECT_EQ(h.g().puntos_test[static_cast<size_t>(slot)], 9) << what;
    for (size_t i = 0; i < slots.size(); ++i) {
      if (static_cast<int>(i) == slot) continue;
      EXPECT_EQ(h.g().puntos_test[i], slots[i]) << what << ", slot " << i;
    }
  }
}

TEST(RoundScreen, QuestionTitleAndCounterAreDrawnInTheirStyles) {
  Harness h;
  ReadyRound1(h);
  h.Frame();
  std::vector<DrawOp> q, counter;
  for (const auto& t : h.fp.canvas.texts()) {
    if (t.text.text == h.rt().first<main_test>()->texto1) q.push_back(t);
    if (t.text.text == "1/10") counter.push_back(t);
  }
  ASSERT_EQ(q.size(), 4u);
  const double qx[] = {302, 303, 300, 299}, qy[] = {262, 263, 260, 259};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(q[i].text.x, qx[i]);
    EXPECT_EQ(q[i].text.y, qy[i]);
    EXPECT_EQ(q[i].text.xscale, 0.6);
    EXPECT_EQ(q[i].text.font, "fnt_texto");
    EXPECT_EQ(q[i].text.halign, HAlign::center);
    EXPECT_EQ(q[i].text.valign, VAlign::middle);
    EXPECT_EQ(q[i].text.color.r, i < 2 ? 0 : 255);
  }
  ASSERT_EQ(counter.size(), 2u);
  EXPECT_EQ(counter[0].text.x, 302);
  EXPECT_EQ(counter[1].text.x, 300);
  EXPECT_EQ(counter[1].text.y, 940);
}

}  // namespace
}  // namespace vellaro

namespace vellaro {
namespace {

using namespace testing;

// Every test played to the end by weight reaches every band: the rounds' weights are
// recorded slot by slot and summed on the result screen.
TEST(WholeTest, EveryTestReachesEveryBandByWeight) {
  for (int test = 1; test <= 4; ++test) {
    for (int w = 1; w <= 4; ++w) {
      Harness h;
      ToRound1(h, test);
      h.Run(10);
      for (int r = 1; r <= 10; ++r) {
        ASSERT_EQ(h.rt().screen(), room_test);
        ASSERT_EQ(h.rt().first<main_test>()->txt_ronda, r);
        Answer(h, OptionOfWeight(h, w));
      }
      ASSERT_EQ(h.rt().screen(), room_resultado) << test << "/" << w;
      EXPECT_EQ(h.g().puntos, 10 * w);
      EXPECT_EQ(h.g().puntos_test, (std::array<int, 10>{w, w, w, w, w, w, w, w, w, w}));
      EXPECT_EQ(*h.rt().first<termometro>()->sprite, "spr_termo_" + std::to_string(w));
      h.Run(20);
      h.Tap(300, 1000);
      h.Run(9);
      EXPECT_EQ(h.rt().screen(), room_menu_tests);
    }
  }
}

}  // namespace
}  // namespace vellaro
