#pragma once
// Roads through the quiz on the fake platform, frame-exact, for the quiz scenario tests.
#include "app_harness.h"
#include "core/screens.h"
#include "core/transition.h"
#include "quiz/screen_objects.h"

namespace vellaro::testing {

// Test button n (1..4) and option button n (1..4) positions.
inline std::pair<double, double> TestButton(int n) { return {300, 330 + 170.0 * (n - 1)}; }
inline std::pair<double, double> Option(Runtime& rt, int n) {
  Object* b = nullptr;
  switch (n) {
    case 1: b = rt.first<btn_img_opcion1>(); break;
    case 2: b = rt.first<btn_img_opcion2>(); break;
    case 3: b = rt.first<btn_img_opcion3>(); break;
    default: b = rt.first<btn_img_opcion4>(); break;
  }
  return {b->x, b->y};
}

// The test selection, just made by the main menu's transition (which still clears).
inline void ToTestSelection(Harness& h) {
  h.ToMenu();
  h.Run(19);
  h.Tap(300, 600);
  h.Run(9);
}
// The instructions of test n, just made; the arriving transition still clears.
inline void ToInstructions(Harness& h, int n) {
  ToTestSelection(h);
  h.Run(10);
  auto [x, y] = TestButton(n);
  h.Tap(x, y);
  h.Run(9);
}
// Round 1 of test n, just made; the arriving transition clears for ten more frames.
inline void ToRound1(Harness& h, int n) {
  ToInstructions(h, n);
  h.Run(14);
  h.Tap(300, 600);  // the instructions' 15th frame: taps count from here
  h.Run(9);
}
// Answers the current round with option `opt` (the transition must be gone) and plays on
// until the next screen is made and its arriving transition is gone: 51 frames in all.
inline void Answer(Harness& h, int opt) {
  auto [x, y] = Option(h.rt(), opt);
  h.Tap(x, y);
  h.Run(50);
}
// The result of test n played through its ten rounds (option 1 each time), just made: the
// arriving transition clears for ten more frames.
inline void ToResultByPlay(Harness& h, int n) {
  ToRound1(h, n);
  h.Run(10);
  for (int r = 1; r < 10; ++r) Answer(h, 1);
  auto [x, y] = Option(h.rt(), 1);
  h.Tap(x, y);
  for (int f = 0; f < 60 && h.rt().screen() != room_resultado; ++f) h.Frame();
}
// The option that carries weight w in the current round.
inline int OptionOfWeight(Harness& h, int w) {
  btn_img_opcion* b[] = {h.rt().first<btn_img_opcion1>(), h.rt().first<btn_img_opcion2>(),
                         h.rt().first<btn_img_opcion3>(), h.rt().first<btn_img_opcion4>()};
  for (int n = 0; n < 4; ++n)
    if (b[n]->valor == w) return n + 1;
  return 0;
}

}  // namespace vellaro::testing
