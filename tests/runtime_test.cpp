// Frame rules of the object runtime, each checked by a case that breaks when the rule does.
#include <gtest/gtest.h>

#include <functional>

#include "fake_platform.h"
#include "platform/runtime/runtime.h"

namespace vellaro {
namespace {

using testing::FakePlatform;

std::vector<std::string>* g_events = nullptr;
void note(const std::string& s) { g_events->push_back(s); }

// A probe kind whose handlers are set per test.
class probe : public Object {
  VELLARO_KIND(probe)
 public:
  std::string name = "p";
  std::function<void(probe&)> on_create, on_step, on_press, on_press_anywhere, on_tap, on_back,
      on_destroy;
  std::function<void(probe&, int)> on_alarm;
  std::function<void(probe&, Canvas&)> on_draw;
  void create() override {
    if (on_create) on_create(*this);
  }
  void step() override {
    note(name + ".step@" + std::to_string(rt().frame()));
    if (on_step) on_step(*this);
  }
  void alarm(int n) override {
    note(name + ".alarm" + std::to_string(n) + "@" + std::to_string(rt().frame()));
    if (on_alarm) on_alarm(*this, n);
  }
  void draw_gui(Canvas& c) override {
    note(name + ".draw@" + std::to_string(rt().frame()));
    if (on_draw) on_draw(*this, c);
  }
  void press() override {
    note(name + ".press");
    if (on_press) on_press(*this);
  }
  void press_anywhere() override {
    note(name + ".press_anywhere");
    if (on_press_anywhere) on_press_anywhere(*this);
  }
  void tap_anywhere() override {
    note(name + ".tap");
    if (on_tap) on_tap(*this);
  }
  void back() override {
    note(name + ".back");
    if (on_back) on_back(*this);
  }
  void destroy() override {
    note(name + ".destroy");
    if (on_destroy) on_destroy(*this);
  }
};

class keeper : public Object {
  VELLARO_KIND(keeper)
 public:
  void create() override { persistent = true; }
};

// Suspends everything as it is made, as a dialog that opens with its screen does.
class dialog_on_create : public Object {
  VELLARO_KIND(dialog_on_create)
 public:
  void create() override { rt().SuspendAll(nullptr); }
};

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  void TearDown() override { g_events = nullptr; }

  // Screen 0 and 1 make whatever `make` says.
  void StartWith(std::function<void(Runtime&, int)> make) {
    ScreenTable t;
    t.names = {"room_a", "room_b"};
    t.make = std::move(make);
    rt = std::make_unique<Runtime>(fp.platform, t);
    rt->Start(0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->RunFrame({});
  }
  bool Has(const std::string& e) const {
    return std::find(events.begin(), events.end(), e) != events.end();
  }
  std::vector<std::string> Only(const std::string& fragment) const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e.find(fragment) != std::string::npos) out.push_back(e);
    return out;
  }

  FakePlatform fp;
  std::unique_ptr<Runtime> rt;
  std::vector<std::string> events;
};

TEST_F(RuntimeTest, AlarmSetAtFrameZeroFiresInFrameK) {
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->set_alarm(0, 3);
  });
  Frames(5);
  EXPECT_EQ(Only(".alarm"), std::vector<std::string>{"p.alarm0@3"});
}

TEST_F(RuntimeTest, AlarmSetInAHandlerOfFrameFFiresInFramePlusK) {
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->on_step = [](probe& self) {
      if (self.rt().frame() == 4) self.set_alarm(1, 2);
    };
  });
  Frames(8);
  EXPECT_EQ(Only(".alarm"), std::vector<std::string>{"p.alarm1@6"});
}

TEST_F(RuntimeTest, AlarmSetByAnotherObjectsAlarmCountsFromTheNextFrame) {
  // a's alarm (made first) arms b's alarm during the alarm phase; b's clock must not have
  // counted this frame for it yet.
  StartWith([](Runtime& r, int) {
    auto* a = r.Make<probe>(0, 0, 0);
    auto* b = r.Make<probe>(0, 0, 0);
    a->name = "a";
    b->name = "b";
    a->set_alarm(0, 2);
    a->on_alarm = [b](probe&, int) { b->set_alarm(0, 1); };
    // b before a in creation order is the other hard case: c arms a later object... covered by a/b.
  });
  Frames(5);
  EXPECT_EQ(Only(".alarm"), (std::vector<std::string>{"a.alarm0@2", "b.alarm0@3"}));
}

TEST_F(RuntimeTest, AlarmSetWhileASwitchMakesTheScreenFiresInSwitchFramePlusK) {
  StartWith([](Runtime& r, int screen) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->name = screen == 0 ? "old" : "new";
    if (screen == 0)
      p->on_step = [](probe& self) {
        if (self.rt().frame() == 2) self.rt().GoToScreen(1);
      };
    else
      p->set_alarm(0, 1);
  });
  Frames(4);
  EXPECT_EQ(Only(".alarm"), std::vector<std::string>{"new.alarm0@3"});
  EXPECT_EQ(fp.services.log.calls.back(), "switch(\"room_b\")");
}

TEST_F(RuntimeTest, RealDelayCountsAsItsCeilingAndBelowOneDisarms) {
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->set_alarm(0, 2.2);
    p->set_alarm(1, 0.5);
    p->set_alarm(2, 1);
  });
  Frames(5);
  EXPECT_EQ(Only(".alarm"), (std::vector<std::string>{"p.alarm2@1", "p.alarm0@3"}));
}

TEST_F(RuntimeTest, ObjectMadeByAnAlarmStepsAndDrawsThatFrameButItsAlarmsCountFromNext) {
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->set_alarm(0, 2);
    p->on_alarm = [](probe& self, int) {
      auto* child = self.rt().Make<probe>(0, 0, 0);
      child->name = "child";
      child->set_alarm(0, 1);
    };
  });
  Frames(3);
  EXPECT_TRUE(Has("child.step@2"));
  EXPECT_TRUE(Has("child.draw@2"));
  EXPECT_TRUE(Has("child.alarm0@3"));
}

TEST_F(RuntimeTest, ObjectMadeDuringStepJoinsFromTheNextPhase) {
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->on_step = [](probe& self) {
      if (self.rt().frame() == 1) self.rt().Make<probe>(0, 0, 0)->name = "late";
    };
  });
  Frames(2);
  EXPECT_FALSE(Has("late.step@1"));
  EXPECT_TRUE(Has("late.draw@1"));
  EXPECT_TRUE(Has("late.step@2"));
}

TEST_F(RuntimeTest, DestroyRunsAtOnceTheHandlerGoesOnAndTheObjectGetsNothingMore) {
  bool exists_after = true;
  bool rest_ran = false;
  StartWith([&](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->on_step = [&](probe& self) {
      self.rt().Destroy(&self);
      exists_after = self.exists();
      rest_ran = true;  // `this` is still usable until the end of the frame
    };
  });
  Frames(2);
  EXPECT_TRUE(rest_ran);
  EXPECT_FALSE(exists_after);
  EXPECT_TRUE(Has("p.destroy"));
  EXPECT_FALSE(Has("p.draw@1"));
  EXPECT_FALSE(Has("p.step@2"));
  EXPECT_TRUE(rt->objects().empty());
}

TEST_F(RuntimeTest, SuspendedObjectsGetNoEventsTheirAlarmsStandStillAndTheyAreNotDrawn) {
  probe* p = nullptr;
  StartWith([&](Runtime& r, int) {
    p = r.Make<probe>(300, 500, 0);
    p->sprite = "pic";
    p->set_alarm(0, 5);  // due in frame 5
  });
  Frames(2);  // two live frames counted
  rt->SuspendAll(nullptr);
  fp.canvas.ops.clear();
  events.clear();
  rt->RunFrame({{InputEvent::Type::down, 300, 500}, {InputEvent::Type::up, 300, 500},
                {InputEvent::Type::back}});
  Frames(9);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(fp.canvas.ops.empty());
  rt->ResumeAll();
  Frames(3);  // frames 13..15: three more live frames reach the five
  EXPECT_EQ(Only(".alarm"), std::vector<std::string>{"p.alarm0@15"});
}

TEST_F(RuntimeTest, SuspendAllSparesTheCallerAndResumeKindWakesOneKind) {
  probe* caller = nullptr;
  keeper* k = nullptr;
  probe* other = nullptr;
  StartWith([&](Runtime& r, int) {
    k = r.Make<keeper>(0, 0, 0);
    caller = r.Make<probe>(0, 0, 0);
    other = r.Make<probe>(0, 0, 0);
  });
  rt->SuspendAll(caller);
  EXPECT_TRUE(caller->live());
  EXPECT_TRUE(k->suspended());
  EXPECT_TRUE(other->suspended());
  rt->ResumeKind<keeper>();
  EXPECT_TRUE(k->live());
  EXPECT_TRUE(other->suspended());
  auto* made_after = rt->Make<probe>(0, 0, 0);
  EXPECT_TRUE(made_after->live());
  EXPECT_TRUE(fp.services.log.has("SuspendAll(true)"));
  EXPECT_TRUE(fp.services.log.has("ResumeKind(\"keeper\")"));
}

TEST_F(RuntimeTest, DrawingGoesBackToFrontWithTiesInCreationOrderImagesBeforeGui) {
  StartWith([](Runtime& r, int) {
    auto mk = [&](const char* name, int depth) {
      auto* p = r.Make<probe>(0, 0, depth);
      p->name = name;
      p->sprite = name;
    };
    mk("front", -5);
    mk("back", 10);
    mk("tie1", 0);
    mk("tie2", 0);
  });
  Frames(1);
  std::vector<std::string> sprites;
  for (const auto& o : fp.canvas.ops) sprites.push_back(o.name);
  EXPECT_EQ(sprites, (std::vector<std::string>{"back", "tie1", "tie2", "front"}));
  EXPECT_EQ(Only(".draw"), (std::vector<std::string>{"back.draw@1", "tie1.draw@1", "tie2.draw@1",
                                                     "front.draw@1"}));
}

TEST_F(RuntimeTest, SwitchAndRestartRemoveObjectsWithoutDestroyButKeepPersistingOnes) {
  StartWith([](Runtime& r, int screen) {
    if (screen == 0) r.Make<keeper>(0, 0, 0);
    r.Make<probe>(0, 0, 0)->name = screen == 0 ? "a" : "b";
  });
  rt->GoToScreen(1);
  Frames(1);
  EXPECT_FALSE(Has("a.destroy"));
  ASSERT_EQ(rt->objects().size(), 2u);
  EXPECT_STREQ(rt->objects()[0]->kind(), "keeper");
  rt->RestartScreen();
  Frames(1);
  EXPECT_FALSE(Has("b.destroy"));
  EXPECT_EQ(rt->objects().size(), 2u);
  EXPECT_EQ(rt->screen(), 1);
  EXPECT_TRUE(fp.services.log.has("RestartScreen()"));
}

TEST_F(RuntimeTest, PressGoesFrontToBackOnlyUnderTheTouchThenEveryPressAnywhere) {
  StartWith([](Runtime& r, int) {
    auto mk = [&](const char* name, double x, int depth) {
      auto* p = r.Make<probe>(x, 100, depth);
      p->name = name;
      p->sprite = "pic";  // 100 x 100
    };
    mk("under_back", 100, 5);
    mk("under_front", 100, -5);
    mk("elsewhere", 400, 0);
  });
  rt->RunFrame({{InputEvent::Type::down, 120, 90}});
  std::vector<std::string> input;
  for (const auto& e : events)
    if (e.find("press") != std::string::npos) input.push_back(e);
  EXPECT_EQ(input, (std::vector<std::string>{"under_front.press", "under_back.press",
                                             "under_back.press_anywhere",
                                             "under_front.press_anywhere",
                                             "elsewhere.press_anywhere"}));
}

TEST_F(RuntimeTest, TapBelongsToObjectsLiveAtTouchDownSoAClosingTouchNeverReachesTheScreen) {
  // A "dialog" closes on press_anywhere and resumes the screen; the screen's tap rule must
  // not see that same touch, neither in its press_anywhere nor in the tap.
  probe* screen_obj = nullptr;
  StartWith([&](Runtime& r, int) {
    screen_obj = r.Make<probe>(0, 0, 0);
    screen_obj->name = "screen";
  });
  rt->SuspendAll(nullptr);
  auto* dialog = rt->Make<probe>(0, 0, 0);
  dialog->name = "dialog";
  dialog->on_press_anywhere = [](probe& self) {
    self.rt().ResumeAll();
    self.rt().Destroy(&self);
  };
  rt->RunFrame({{InputEvent::Type::down, 10, 10}, {InputEvent::Type::up, 10, 10}});
  EXPECT_FALSE(Has("screen.press_anywhere"));
  EXPECT_FALSE(Has("screen.tap"));
  // The next touch is the screen's.
  rt->RunFrame({{InputEvent::Type::down, 10, 10}, {InputEvent::Type::up, 10, 10}});
  EXPECT_TRUE(Has("screen.tap"));
}

TEST_F(RuntimeTest, ATapLastsAtMostThirtyFramesAndMovesAtMostTwentyUnits) {
  struct Case {
    int held;  // frames from the down to the up
    double moved;
    bool tap;
  } cases[] = {{0, 0, true},   {1, 0, true},   {18, 15, true}, {19, 0, true}, {30, 20, true},
               {31, 0, false}, {60, 0, false}, {0, 21, false}, {0, 30, false}};
  for (const Case& c : cases) {
    events.clear();
    StartWith([](Runtime& r, int) { r.Make<probe>(0, 0, 0); });
    if (c.held == 0) {
      rt->RunFrame({{InputEvent::Type::down, 10, 10}, {InputEvent::Type::up, 10 + c.moved, 10}});
    } else {
      rt->RunFrame({{InputEvent::Type::down, 10, 10}});
      Frames(c.held - 1);
      rt->RunFrame({{InputEvent::Type::up, 10 + c.moved, 10}});
    }
    EXPECT_EQ(Has("p.tap"), c.tap) << "held " << c.held << " frames, moved " << c.moved;
  }
}

TEST_F(RuntimeTest, ACancelledTouchIsNoTapAndTheNextTouchStartsAfresh) {
  StartWith([](Runtime& r, int) { r.Make<probe>(0, 0, 0); });
  using T = InputEvent::Type;
  // Cancelled in its own frame, in a later frame, and with a stray release after the cancel.
  rt->RunFrame({{T::down, 10, 10}, {T::cancel, 0, 0}, {T::up, 10, 10}});
  rt->RunFrame({{T::down, 10, 10}});
  rt->RunFrame({{T::cancel, 0, 0}});
  rt->RunFrame({{T::up, 10, 10}});
  EXPECT_FALSE(Has("p.tap"));
  EXPECT_EQ(Only(".press_anywhere").size(), 2u);
  rt->RunFrame({{T::down, 12, 10}, {T::up, 12, 10}});
  EXPECT_EQ(Only(".tap").size(), 1u);
  EXPECT_EQ(rt->touch_x(), 12);
}

// Once an input event asks for a switch or a restart, the frame's later input is dropped:
// it was meant for the screen that goes. Events before it, and a switch asked for outside the
// input phase, change nothing.
TEST_F(RuntimeTest, InputAfterAnEventThatSwitchesOrRestartsIsDropped) {
  using T = InputEvent::Type;
  enum Ask { go_to, restart_screen, restart_app, none };
  struct Case {
    Ask ask;
    bool dropped;
  } cases[] = {{go_to, true}, {restart_screen, true}, {restart_app, true}, {none, false}};
  for (const Case& c : cases) {
    events.clear();
    StartWith([&](Runtime& r, int screen) {
      auto* p = r.Make<probe>(0, 0, 0);
      p->name = "screen" + std::to_string(screen);
      p->on_back = [&c](probe& self) {
        if (c.ask == go_to) self.rt().GoToScreen(1);
        if (c.ask == restart_screen) self.rt().RestartScreen();
        if (c.ask == restart_app) self.rt().RestartApp();
      };
    });
    rt->RunFrame({{T::down, 10, 10}, {T::up, 10, 10}, {T::back}, {T::down, 20, 20}, {T::up, 20, 20},
                  {T::back}});
    EXPECT_EQ(Only(".tap").size(), c.dropped ? 1u : 2u) << c.ask;
    EXPECT_EQ(Only(".back").size(), c.dropped ? 1u : 2u) << c.ask;
    EXPECT_EQ(rt->touch_x(), c.dropped ? 10 : 20) << c.ask;
    // The next frame's input is the new screen's, a touch that starts afresh.
    events.clear();
    rt->RunFrame({{T::down, 30, 30}, {T::up, 30, 30}});
    EXPECT_EQ(Only(".tap").size(), 1u) << c.ask;
  }
  // A switch asked for by an alarm, before the input phase, leaves the frame's input alone.
  events.clear();
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(0, 0, 0);
    p->set_alarm(0, 1);
    p->on_alarm = [](probe& self, int) { self.rt().GoToScreen(1); };
  });
  rt->RunFrame({{T::back}, {T::down, 10, 10}, {T::up, 10, 10}});
  EXPECT_EQ(Only(".back").size(), 1u);
  EXPECT_EQ(Only(".tap").size(), 1u);
}

// A persistent object suspended by an object that a switch or restart removes without its
// destroy is resumed by that switch; one suspended by an object that stays, or by the new
// screen as it is made, stays suspended.
TEST_F(RuntimeTest, ASwitchResumesWhatARemovedObjectSuspended) {
  enum By { screen_object, persistent_object, new_screen };
  struct Case {
    By by;
    bool restart;
    bool resumed;
  } cases[] = {{screen_object, false, true},
               {screen_object, true, true},
               {persistent_object, false, false},
               {new_screen, false, false}};
  for (const Case& c : cases) {
    keeper* k = nullptr;
    probe* suspender = nullptr;
    StartWith([&](Runtime& r, int screen) {
      if (screen == 0 && k == nullptr) {  // a restart makes none of these again
        k = r.Make<keeper>(0, 0, 0);
        suspender = r.Make<probe>(0, 0, 0);
        suspender->persistent = c.by == persistent_object;
        suspender->on_back = [&c](probe& self) {
          if (c.by != new_screen) self.rt().SuspendAll(&self);
          if (c.restart) {
            self.rt().RestartScreen();
          } else {
            self.rt().GoToScreen(1);
          }
        };
      } else if (c.by == new_screen) {
        r.Make<dialog_on_create>(0, 0, 0);
      }
    });
    rt->RunFrame({{InputEvent::Type::back}});
    ASSERT_EQ(rt->first<keeper>(), k);
    EXPECT_EQ(k->live(), c.resumed) << c.by << (c.restart ? " restart" : " switch");
    if (c.by == persistent_object) {
      EXPECT_TRUE(suspender->live());
    }
  }
}

TEST_F(RuntimeTest, MotionMovesBySpeedAlongDirectionWithYDown) {
  probe* p = nullptr;
  StartWith([&](Runtime& r, int) {
    p = r.Make<probe>(100, 100, 0);
    p->speed = 3;
    p->direction = 90;
  });
  Frames(2);
  EXPECT_NEAR(p->x, 100, 1e-9);
  EXPECT_NEAR(p->y, 94, 1e-9);
}

}  // namespace
}  // namespace vellaro

namespace vellaro {
namespace {

// A 72-unit picture takes touches over exactly 72 units: its box is half-open.
TEST_F(RuntimeTest, TouchAreaIsTheHalfOpenBoxOfThePicturesPixels) {
  fp.canvas.sizes["icon"] = {72, 72};
  StartWith([](Runtime& r, int) {
    auto* p = r.Make<probe>(48, 48, 0);
    p->name = "icon";
    p->sprite = "icon";
  });
  struct Case {
    double x, y;
    bool hit;
  } cases[] = {{12, 48, true}, {83.9, 48, true}, {84, 48, false}, {11.9, 48, false},
               {48, 12, true}, {48, 84, false}};
  for (const auto& c : cases) {
    events.clear();
    rt->RunFrame({{InputEvent::Type::down, c.x, c.y}, {InputEvent::Type::up, c.x, c.y}});
    EXPECT_EQ(Has("icon.press"), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(rt->PositionMeeting<probe>(c.x, c.y), c.hit) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace vellaro
