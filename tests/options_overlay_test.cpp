// The options overlay on the fake platform: opening, arming, actions and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ads/options_overlay.h"
#include "ads_test_helpers.h"
#include "core/store.h"
#include "menu/exit_dialog.h"
#include "menu/main_menu.h"
#include "menu/menu_buttons.h"

namespace vellaro {
namespace {

using testing::Ads;
using testing::Harness;
using testing::Notify;
using Strings = std::vector<std::string>;

constexpr double kIconX = 552, kIconY = 48;  // where the screens put boton_menu

// The main menu with its input enabled and the arriving transition gone.
void ReadyMenu(Harness& h) {
  h.ToMenu();
  h.Run(20);
}

bool open(Harness& h) { return h.rt().exists<menu_votar>(); }

std::set<std::string> DrawnTexts(Harness& h) {
  std::set<std::string> out;
  for (const auto& op : h.fp.canvas.texts()) out.insert(op.text.text);
  return out;
}

TEST(OptionsOverlay, TheIconHidesTheBannerSuspendsAllAndMakesTheThreeButtons) {
  for (int screen : {room_menu, room_resultado}) {
    Harness h;
    ReadyMenu(h);
    if (screen == room_resultado) {
      h.rt().GoToScreen(room_resultado);
      h.Run(3);
    }
    size_t mark = h.calls().size();
    h.Tap(kIconX, kIconY);
    EXPECT_EQ(h.CallsSince(mark),
              (Strings{"BannerHide()", "SuspendAll(false)", "ResumeKind(\"gestion_publi\")"}));
    ASSERT_TRUE(open(h));
    std::vector<std::tuple<std::string, double, double, int, double, double, double>> made, want;
    for (const Object* o : h.rt().objects()) {
      if (!o->suspended())
        made.emplace_back(o->kind(), o->x, o->y, o->depth, o->xscale, o->yscale, o->alpha);
    }
    want = {{"menu_votar", 300, 240, -10, 1.2, 1, 0},
            {"menu_mastests", 300, 440, -10, 1.2, 1, 0},
            {"menu_compartir", 300, 640, -10, 1.2, 1, 0}};
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(std::get<0>(made[0]), "gestion_publi");
    EXPECT_EQ(std::vector(made.begin() + 1, made.end()), want);
    EXPECT_EQ(h.rt().first<menu_votar>()->activado, 0);

    // Only the three labels are drawn, each centred on (x, y + 5) with the second ring at 3.
    h.Frame();
    EXPECT_EQ(DrawnTexts(h), (std::set<std::string>{"Rate us 5*", "More Apps", "Share App"}));
    for (const auto& [text, y] : {std::pair{"Rate us 5*", 245.0}, {"More Apps", 445.0}, {"Share App", 645.0}}) {
      int face = 0, ring2 = 0;
      for (const auto& op : h.fp.canvas.texts()) {
        if (op.text.text != text) continue;
        EXPECT_EQ(std::pair(op.text.font, op.text.xscale), std::pair(std::string("fnt_titulo"), 0.9));
        face += op.text.gradient && op.text.x == 301 && op.text.y == y + 1;
        ring2 += !op.text.gradient && op.text.color == kWhite && op.text.x == 303 && op.text.y == y + 3;
      }
      EXPECT_EQ(std::pair(face, ring2), std::pair(1, 1)) << text;
    }
    for (const auto& op : h.fp.canvas.ops)
      if (op.op == "sprite") {
        EXPECT_NE(op.name, "boton_menu");
      }
  }
}

// Touches in the frames after the opening: a button acts at once, the closing waits for the
// fifth frame.
TEST(OptionsOverlay, ArmedFromTheFifthFrame) {
  const std::string dev = "OpenUrl(\"" + store_developer_page() + "\",\"_blank\",\"resizable=0\")";
  const std::string own = "OpenUrl(\"" + own_details_page() + "\",\"_blank\",\"resizable=0\")";
  struct Case {
    int frame;  // frames after the opening frame
    double x, y;
    Strings calls;
    bool still_open;
  };
  const Case cases[] = {
      {3, 300, 440, {dev}, true},
      {4, 300, 440, {dev}, true},
      {5, 300, 440, {dev, "BannerShow()", "ResumeAll()"}, false},
      {3, 300, 960, {}, true},
      {5, 300, 960, {"BannerShow()", "ResumeAll()"}, false},
      {6, 300, 240, {own, "BannerShow()", "ResumeAll()"}, false},
      {5, 29, 240, {"BannerShow()", "ResumeAll()"}, false},  // 1.2 times 450 wide: 30 to 570
      {5, 30, 240, {own, "BannerShow()", "ResumeAll()"}, false},
      {5, 569, 240, {own, "BannerShow()", "ResumeAll()"}, false},
  };
  for (const Case& c : cases) {
    Harness h;
    for (const char* k : {"menu_votar", "menu_mastests", "menu_compartir"})
      h.fp.canvas.sizes[k] = ImageSize{450, 110};
    ReadyMenu(h);
    h.Tap(kIconX, kIconY);
    h.Run(c.frame - 1);
    size_t mark = h.calls().size();
    h.Tap(c.x, c.y);
    EXPECT_EQ(h.CallsSince(mark), c.calls) << c.frame << " " << c.x << "," << c.y;
    EXPECT_EQ(open(h), c.still_open) << c.frame << " " << c.x << "," << c.y;
    if (!c.still_open) {
      EXPECT_FALSE(h.rt().exists<menu_mastests>() || h.rt().exists<menu_compartir>());
      for (const Object* o : h.rt().objects()) EXPECT_FALSE(o->suspended()) << o->kind();
      // The closing touch does not reach the menu: no transition to the test selection.
      h.Run(3);
      EXPECT_FALSE(h.rt().exists<fade>());
    }
  }
}

// Every touch on a button performs its action: within the first four frames the overlay
// stays open, from the fifth the same touch also closes it.
TEST(OptionsOverlay, EveryTouchOnAButtonActsAndAnArmedOneAlsoCloses) {
  const std::string dev = "OpenUrl(\"" + store_developer_page() + "\",\"_blank\",\"resizable=0\")";
  const std::string own = "OpenUrl(\"" + own_details_page() + "\",\"_blank\",\"resizable=0\")";
  const std::string share = "ShareText(\"I found the best love calculator!\\n" + own_details_page() + "\")";
  struct Touch {
    int frame;  // frames after the opening frame
    double y;   // on the centre line: 240 rate, 440 more apps, 640 share
  };
  struct Case {
    std::vector<Touch> touches;
    Strings actions;  // OpenUrl and ShareText calls, in order
    bool still_open;
  };
  const Case cases[] = {
      {{{1, 440}, {2, 440}}, {dev, dev}, true},  // two quick taps on More Apps
      {{{3, 640}, {4, 640}}, {share, share}, true},
      {{{2, 240}, {3, 240}, {4, 240}}, {own, own, own}, true},
      {{{2, 440}, {8, 440}}, {dev, dev}, false},  // the armed touch acts, then closes
      {{{1, 240}, {5, 240}}, {own, own}, false},
      {{{2, 440}, {3, 240}, {4, 640}}, {dev, own, share}, true},
  };
  for (const Case& c : cases) {
    Harness h;
    ReadyMenu(h);
    h.Tap(kIconX, kIconY);
    size_t mark = h.calls().size();
    int at = 0;
    for (const Touch& t : c.touches) {
      h.Run(t.frame - at - 1);
      h.Tap(300, t.y);
      at = t.frame;
    }
    Strings actions;
    for (const auto& call : h.CallsSince(mark))
      if (call.rfind("OpenUrl", 0) == 0 || call.rfind("ShareText", 0) == 0) actions.push_back(call);
    EXPECT_EQ(actions, c.actions) << c.touches.size() << " touches from frame " << c.touches[0].frame;
    EXPECT_EQ(open(h), c.still_open);
  }
}

TEST(OptionsOverlay, TheBackKeyClosesAtOnceAndDoesNotReachTheScreen) {
  for (int after : {0, 1, 7}) {
    Harness h;
    ReadyMenu(h);
    h.Tap(kIconX, kIconY);
    h.Run(after);
    size_t mark = h.calls().size();
    h.Back();
    EXPECT_EQ(h.CallsSince(mark), (Strings{"BannerShow()", "ResumeAll()"})) << after;
    EXPECT_FALSE(open(h));
    EXPECT_FALSE(exit_dialog_open(h.rt()));
    // The next back key is the menu's again.
    h.Back();
    EXPECT_TRUE(exit_dialog_open(h.rt()));
  }
  // A back key that follows the opening touch in the same frame already closes it.
  Harness h;
  ReadyMenu(h);
  h.Frame({{InputEvent::Type::down, kIconX, kIconY}, {InputEvent::Type::up, kIconX, kIconY},
           {InputEvent::Type::back}});
  EXPECT_FALSE(open(h));
  EXPECT_EQ(h.fp.services.log.count_of("ResumeAll"), 1u);
  EXPECT_FALSE(exit_dialog_open(h.rt()));
}

TEST(OptionsOverlay, ShareHandsOverTheSentenceALineBreakAndTheStoreAddress) {
  for (const char* lang : {"en", "es"}) {
    Harness h(lang);
    ReadyMenu(h);
    h.Tap(kIconX, kIconY);
    h.Run(2);
    size_t mark = h.calls().size();
    h.Tap(300, 640);
    const std::string sentence = h.app->context().interface_text("txt_share_message");
    nlohmann::json arg = {sentence + "\n" + own_details_page()};
    EXPECT_EQ(h.CallsSince(mark), Strings{"ShareText(" + arg.dump().substr(1, arg.dump().size() - 2) + ")"});
    if (std::string(lang) == "en") {
      EXPECT_EQ(sentence, "I found the best love calculator!");
    }
  }
}

TEST(OptionsOverlay, ADarkeningTransitionStopsAndGoesOnAfterTheClosing) {
  Harness h;
  ReadyMenu(h);
  h.Tap(300, 960);  // starts the transition to the test selection
  h.Run(2);
  ASSERT_EQ(h.rt().first<fade>()->a, 3);
  h.Tap(kIconX, kIconY);
  h.Run(20);
  EXPECT_EQ(h.rt().first<fade>()->a, 3);
  EXPECT_TRUE(h.rt().first<fade>()->suspended());
  for (const auto& op : h.fp.canvas.ops) EXPECT_NE(op.op, "rect");
  h.Back();
  EXPECT_EQ(h.rt().first<fade>()->a, 4);
  h.Run(6);
  EXPECT_EQ(h.rt().screen(), room_menu_tests);
}

TEST(OptionsOverlay, TheAdManagerStaysLiveWhileItIsOpen) {
  Harness h;
  ReadyMenu(h);
  h.Tap(kIconX, kIconY);
  Notify(h, {{"type", "BannerLoadFailed"}});
  size_t mark = h.calls().size();
  h.Run(900);
  auto since = h.CallsSince(mark);
  EXPECT_EQ(std::count(since.begin(), since.end(), "BannerCreate(6,true)"), 1);
  Notify(h, {{"type", "BannerLoaded"}});
  EXPECT_EQ(h.fp.services.log.count_of("BannerHide"), 1u);  // the opening's only
  EXPECT_TRUE(open(h));
}

}  // namespace
}  // namespace vellaro
