// The real screens with input in the frame of an immediate switch: the back key of the
// instructions and the result with a touch after it, and an options overlay that a switch
// removes while it holds the arriving transition.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/gestion_publi.h"
#include "ads/options_overlay.h"
#include "quiz_roads.h"

namespace vellaro {
namespace {

using namespace testing;
using T = InputEvent::Type;

constexpr double kIconX = 552, kIconY = 48;  // where the result puts boton_menu

long SwitchesSince(const Harness& h, size_t mark) {
  const auto since = h.CallsSince(mark);
  return std::count_if(since.begin(), since.end(), [](const std::string& s) { return s.rfind("switch(", 0) == 0; });
}

// The back key and, after it in the same frame, a tap that the screen would take: the key
// switches to the test selection and the tap is dropped, so the selection is entered once
// and no transition follows (before, the tap started the screen's own transition too: the
// selection entered twice, or shown and then round 1 played).
TEST(SwitchFrameInput, ATapAfterTheBackKeyInItsFrameIsDropped) {
  enum Screen { instructions, result };
  for (Screen screen : {instructions, result}) {
    const char* what = screen == instructions ? "instructions" : "result";
    Harness h;
    if (screen == instructions) {
      ToInstructions(h, 2);
      h.Run(14);  // taps count from here
    } else {
      ToResultByPlay(h, 2);
      h.Run(30);
    }
    ASSERT_FALSE(h.rt().exists<fade>()) << what;
    const int visits = h.g().mostrar_ventana_votar;
    const int count = h.rt().first<gestion_publi>()->contador_publi;
    const int ronda = h.g().ronda;
    const size_t mark = h.calls().size();
    h.Frame({{T::back}, {T::down, 300, 600}, {T::up, 300, 600}});
    EXPECT_FALSE(h.rt().exists<fade>()) << what;
    h.Run(40);
    EXPECT_EQ(h.rt().screen(), room_menu_tests) << what;
    EXPECT_EQ(SwitchesSince(h, mark), 1) << what;
    EXPECT_EQ(h.g().mostrar_ventana_votar, visits + 1) << what;
    const auto since = h.CallsSince(mark);
    EXPECT_EQ(std::count(since.begin(), since.end(), "BannerShow()"), 1) << what;
    EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, count) << what;
    EXPECT_EQ(h.g().ronda, ronda) << what;
  }
}

// The result's first frames, its arriving transition still clearing: the back key and a touch
// on the options icon in one frame. The key switches; the touch is dropped, so no overlay
// suspends the transition, which clears on the test selection, and the selection's buttons
// work (before, the overlay held the transition suspended for good: nothing led on).
TEST(SwitchFrameInput, BackThenTheOptionsIconOnTheArrivingResultLeavesNoFreeze) {
  for (int at : {1, 5, 9}) {
    Harness h;
    ToResultByPlay(h, 1);
    h.Run(at - 1);
    ASSERT_TRUE(h.rt().exists<fade>()) << at;
    h.Frame({{T::back}, {T::down, kIconX, kIconY}, {T::up, kIconX, kIconY}});
    EXPECT_EQ(h.rt().screen(), room_menu_tests) << at;
    EXPECT_FALSE(h.rt().exists<menu_votar>()) << at;
    h.Run(10);
    EXPECT_FALSE(h.rt().exists<fade>()) << at;
    auto [x, y] = TestButton(2);
    h.Tap(x, y);
    h.Run(9);
    EXPECT_EQ(h.rt().screen(), room_instrucciones) << at;
    EXPECT_EQ(h.g().num_test, 2) << at;
  }
}

// An overlay opened over the arriving transition and removed by a switch without its destroy:
// the switch resumes the transition it suspended, which clears on the new screen and frees
// the lock.
TEST(SwitchFrameInput, ASwitchThatRemovesTheOverlayResumesTheTransitionItHeld) {
  Harness h;
  ToResultByPlay(h, 3);
  h.Run(2);
  h.Tap(kIconX, kIconY);
  ASSERT_TRUE(h.rt().exists<menu_votar>());
  ASSERT_TRUE(h.rt().first<fade>()->suspended());
  const int a = h.rt().first<fade>()->a;
  h.rt().GoToScreen(room_menu_tests);
  h.Frame();
  ASSERT_EQ(h.rt().screen(), room_menu_tests);
  ASSERT_TRUE(h.rt().exists<fade>());
  EXPECT_FALSE(h.rt().first<fade>()->suspended());
  h.Frame();
  EXPECT_EQ(h.rt().first<fade>()->a, a - 1);
  h.Run(a);
  EXPECT_FALSE(h.rt().exists<fade>());
  h.Back();  // the test selection's back key leads to the main menu again
  h.Run(9);
  EXPECT_EQ(h.rt().screen(), room_menu);
}

}  // namespace
}  // namespace vellaro
