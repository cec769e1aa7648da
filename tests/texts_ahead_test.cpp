// Every run of texts a screen or an overlay draws is told to the canvas ahead, copy for copy as
// it is then drawn, played through every screen and overlay on the fake platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/rate_prompt.h"
#include "quiz_roads.h"

namespace vellaro::testing {
namespace {

bool SameCopy(const TextDraw& x, const TextDraw& y) {
  return x.text == y.text && x.font == y.font && x.x == y.x && x.y == y.y && x.xscale == y.xscale &&
         x.yscale == y.yscale && x.angle == y.angle && x.color == y.color && x.alpha == y.alpha &&
         x.halign == y.halign && x.valign == y.valign && x.gradient == y.gradient;
}

bool SameRun(const std::vector<TextDraw>& a, const std::vector<TextDraw>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameCopy);
}

// The frame's runs: texts one after another, any other drawing between two runs.
std::vector<std::vector<TextDraw>> Runs(const std::vector<DrawOp>& ops) {
  std::vector<std::vector<TextDraw>> runs;
  bool open = false;
  for (const DrawOp& op : ops) {
    if (op.op != "text") {
      open = false;
      continue;
    }
    if (!open) runs.emplace_back();
    open = true;
    runs.back().push_back(op.text);
  }
  return runs;
}

// Plays frames and checks, for every run drawn that the frame before did not draw, that it was
// told at least ten frames before (a transition's length).
struct Watch {
  // What the app told while it started (frame 0) counts as told a frame before the first.
  explicit Watch(Harness& harness) : h(harness) {
    for (const auto& run : h.fp.canvas.upcoming) told.push_back({-1, run});
  }
  Harness& h;
  struct Told {
    long frame;
    std::vector<TextDraw> run;
  };
  std::vector<Told> told;
  std::vector<std::vector<TextDraw>> last;
  std::vector<std::string> screens_checked;
  long frame = 0;

  void Frame(const std::vector<InputEvent>& in = {}) {
    const std::size_t before = h.fp.canvas.upcoming.size();
    h.Frame(in);
    auto& upcoming = h.fp.canvas.upcoming;
    for (std::size_t i = before; i < upcoming.size(); ++i) told.push_back({frame, upcoming[i]});
    const auto runs = Runs(h.fp.canvas.ops);
    for (const auto& run : runs) {
      if (run.size() < 2) continue;  // a single copy is drawn as it is
      if (std::any_of(last.begin(), last.end(), [&](const auto& r) { return SameRun(r, run); })) continue;
      const auto it = std::find_if(told.begin(), told.end(), [&](const Told& t) { return SameRun(t.run, run); });
      const std::string where = h.rt().screen_name(h.rt().screen()) + " frame " + std::to_string(frame) +
                                ", the run starting \"" + run.front().text + "\"";
      if (it == told.end()) {
        ADD_FAILURE() << "never told: " << where;
      } else {
        EXPECT_GE(frame - it->frame, 10) << "told late: " << where;
      }
      screens_checked.push_back(where);
    }
    last = runs;
    ++frame;
  }
  void Run(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Tap(double x, double y) { Frame({{InputEvent::Type::down, x, y}, {InputEvent::Type::up, x, y}}); }
  void Back() { Frame({{InputEvent::Type::back}}); }
  bool Drew(const std::string& text) const {
    return std::any_of(screens_checked.begin(), screens_checked.end(),
                       [&](const std::string& s) { return s.find("\"" + text) != std::string::npos; });
  }
};

TEST(TextsAhead, EveryScreensAndOverlaysTextsAreToldBeforeTheyAreDrawn) {
  for (const char* lang : {"en", "tr"}) {
    SCOPED_TRACE(lang);
    Harness h(lang);
    const AppContext& app = h.app->context();
    auto text = [&](const char* key) { return app.interface_text(key); };
    Watch w(h);
    w.Run(102 + 20);  // the splash, then the main menu
    w.Back();         // the exit dialog
    w.Run(20);
    w.Back();  // closed: the menu again
    w.Run(20);
    w.Tap(552, 48);  // the options overlay
    w.Run(20);
    w.Back();
    w.Run(20);
    h.g().mostrar_ventana_votar = 6;  // this visit of the test selection opens the rate prompt
    w.Tap(300, 600);
    w.Run(30);
    ASSERT_TRUE(h.rt().exists<ventana_votame>());
    w.Tap(430, 660);  // No
    w.Run(20);
    auto [bx, by] = TestButton(3);
    w.Tap(bx, by);  // the instructions of test 3
    w.Run(25);
    w.Tap(300, 600);  // round 1
    w.Run(20);
    for (int round = 1; round <= 10; ++round) {
      auto [ox, oy] = Option(h.rt(), 2);
      w.Tap(ox, oy);
      w.Run(60);
    }
    ASSERT_EQ(h.rt().screen(), room_resultado);
    w.Tap(552, 48);  // the options overlay over the result
    w.Run(20);
    for (const char* key : {"txt_title_word1", "txt_try_another_app", "txt_rate_us", "txt_rate_prompt_line1",
                            "txt_select_test", "txt_test_title3"})
      EXPECT_TRUE(w.Drew(text(key))) << key << " was drawn and checked";
    EXPECT_GE(w.screens_checked.size(), 20u);
  }
}

}  // namespace
}  // namespace vellaro::testing
