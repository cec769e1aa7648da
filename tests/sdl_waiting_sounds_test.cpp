// Sounds asked for while sound is locked: started where they would be by the unlock, or dropped.
#include "platform/sdl/sound/waiting_sounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellaro::sdl {
namespace {

// The splash's sound lasts 1600 ms and is asked for at 400 ms (frame 23 of the splash).
double Length(const std::string& name) { return name == "intro" ? 1600 : name == "loop" ? 500 : 0; }

// One sound asked for at 400 ms with priority 10. The expected offset is also checked for dropped
// sounds, where it tells how late the unlock came.
struct Case {
  const char* what;
  const char* name;
  bool loop;
  double unlock_ms;
  bool played;
  double offset_ms;
};

TEST(WaitingSounds, ASoundStartsWhereItWouldBeOrIsDroppedOnceItsMomentHasPassed) {
  // The offset is the unlock time minus 400. At 1400 it is 1000, inside the 1600 ms sound; at 2000
  // it is 1600, equal to the length and already too late. The loop is 1250 ms in, which leaves 250
  // after two rounds of 500. An unknown name has length 0.
  const std::vector<Case> cases = {
      {"unlocked in the same moment: from its start", "intro", false, 400, true, 0},
      {"unlocked during the splash: from where it would be", "intro", false, 1400, true, 1000},
      {"unlocked on the main menu, 6 s in: dropped", "intro", false, 6000, false, 5600},
      {"unlocked just as it would end: dropped", "intro", false, 2000, false, 1600},
      {"a looped sound goes round", "loop", true, 1650, true, 250},
      {"an unknown sound is dropped", "other", false, 400, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WaitingSounds w;
    w.Ask(c.name, 10, c.loop, 400);
    std::vector<WaitingSounds::Sound> dropped;
    const auto start = w.Release(c.unlock_ms, Length, &dropped);
    EXPECT_TRUE(w.empty());
    // The sound must land in exactly one of the two lists, which makes the choice below valid.
    ASSERT_EQ(start.size() + dropped.size(), 1u);
    const auto& s = start.empty() ? dropped[0] : start[0];
    EXPECT_EQ(!start.empty(), c.played);
    EXPECT_EQ(s.name, c.name);
    EXPECT_EQ(s.priority, 10);
    EXPECT_DOUBLE_EQ(s.offset_ms, c.offset_ms);
  }
}

TEST(WaitingSounds, EachSoundKeepsItsOwnMoment) {
  WaitingSounds w;
  w.Ask("intro", 10, false, 0);
  w.Ask("intro", 5, false, 1000);
  std::vector<WaitingSounds::Sound> dropped;
  // At 1800 the first request is 1800 ms old and over, the second 800 ms old and still sounding.
  // Only the priority tells them apart.
  const auto start = w.Release(1800, Length, &dropped);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].priority, 5);
  EXPECT_DOUBLE_EQ(start[0].offset_ms, 800);
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].priority, 10);
}

}  // namespace
}  // namespace vellaro::sdl
