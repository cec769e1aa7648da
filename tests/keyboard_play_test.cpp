// Keyboard play over a screen's view: where Tab and Shift+Tab put the focus, what Enter, Space
// and the digits tap, how the focus follows its control from frame to frame, and its ring.
#include <gtest/gtest.h>

#include "cli/keyboard_play.h"
#include "fake_platform.h"

namespace vellaro::cli {
namespace {

AccessItem Item(const std::string& role, const std::string& name, double x, double y, double w, double h) {
  return AccessItem{.role = role, .name = name, .x = x, .y = y, .w = w, .h = h, .tap = {}, .key = 0};
}

AccessItem Control(const std::string& name, double x, double y, int key = 0) {
  AccessItem it = Item("button", name, x - 10, y - 10, 20, 20);
  it.tap = std::make_pair(x, y);
  it.key = key;
  return it;
}

AccessView Round(double pulse = 0) {
  AccessView v{"room_test", {}};
  v.items.push_back(Control("Back", 48, 48));
  v.items.push_back(Item("heading", "In Love?", 200, 70, 200, 60));
  for (int n = 1; n <= 4; ++n) v.items.push_back(Control("Picture " + std::to_string(n), 100 * n + pulse, 450, n));
  v.items.push_back(Item("text", "1/10", 280, 930, 40, 20));
  return v;
}

TEST(KeyboardPlay, TabAndShiftTabGoRoundTheControlsOnly) {
  KeyboardPlay k;
  k.Show(Round());
  EXPECT_EQ(k.focused(), nullptr);
  EXPECT_FALSE(k.Key(PlayKey::activate));  // nothing focused: Enter does nothing
  std::vector<std::string> order;
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(k.Key(PlayKey::next));
    order.push_back(k.focused()->name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Picture 1", "Picture 2", "Picture 3", "Picture 4", "Back"}));
  k.Key(PlayKey::previous);
  EXPECT_EQ(k.focused()->name, "Picture 4");
  KeyboardPlay fresh;
  fresh.Show(Round());
  fresh.Key(PlayKey::previous);  // from no focus: the last control
  EXPECT_EQ(fresh.focused()->name, "Picture 4");
}

TEST(KeyboardPlay, EnterTapsTheFocusedControlAndADigitItsPicture) {
  KeyboardPlay k;
  k.Show(Round());
  k.Key(PlayKey::next);
  EXPECT_EQ(k.Key(PlayKey::activate), std::make_pair(48.0, 48.0));
  EXPECT_EQ(k.Key(PlayKey::choose3), std::make_pair(300.0, 450.0));
  EXPECT_EQ(k.focused()->name, "Picture 3");  // the digit moves the focus there too
  AccessView menu{"room_menu", {Control("Continue", 300, 540)}};
  k.Show(menu);
  EXPECT_FALSE(k.Key(PlayKey::choose1));  // no picture 1 on this screen
}

TEST(KeyboardPlay, TheFocusFollowsItsControlUntilTheScreenChanges) {
  KeyboardPlay k;
  k.Show(Round());
  k.Key(PlayKey::choose2);
  k.Show(Round(3));  // the picture pulses: its box moves, its name stays
  ASSERT_NE(k.focused(), nullptr);
  EXPECT_EQ(k.Key(PlayKey::activate), std::make_pair(203.0, 450.0));
  AccessView other = Round();
  other.screen = "room_resultado";
  k.Show(other);
  EXPECT_EQ(k.focused(), nullptr);
}

TEST(KeyboardPlay, TheRingSurroundsTheFocusedControl) {
  testing::RecordingCanvas c;
  KeyboardPlay k;
  k.Show(Round());
  k.DrawRing(c);
  EXPECT_TRUE(c.ops.empty());
  k.Key(PlayKey::choose1);
  k.DrawRing(c);
  ASSERT_EQ(c.ops.size(), 8u);  // two rings of four lines
  for (const auto& op : c.ops) {
    EXPECT_EQ(op.op, "line");
    // On the control's edge (the corners run on by half a line).
    for (double x : {op.x1, op.x2}) EXPECT_TRUE(x >= 87 && x <= 113) << x;
    for (double y : {op.y1, op.y2}) EXPECT_TRUE(y >= 437 && y <= 463) << y;
  }
}

}  // namespace
}  // namespace vellaro::cli
