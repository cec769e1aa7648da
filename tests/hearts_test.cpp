// Rising hearts and the two pulses.
#include <gtest/gtest.h>

#include "app/screen_table.h"
#include "app_harness.h"
#include "decor/minicorazon.h"
#include "decor/pulse.h"
#include "menu/exit_dialog.h"
#include "menu/main_menu.h"

namespace vellaro {
namespace {

using testing::Harness;

// A random source that answers fixed values.
struct FixedRandom : Random {
  // Both calls ignore the range they are given, and one value answers each draw of its kind. With
  // whole at 90 the heart rises straight up.
  double real = 50;
  int whole = 90;
  double Real(double, double) override { return real; }
  int Whole(int, int) override { return whole; }
};

TEST(Minicorazon, SizeByTamanioAndTheFadeAfterSevenHundredUnits) {
  struct Case {
    double tamanio, scale;
  } cases[] = {{50.99, 0.15}, {51, 0.1}, {1, 0.15}, {100, 0.1}};
  for (const auto& c : cases) {
    Harness h;
    FixedRandom fixed;
    fixed.real = c.tamanio;
    Platform p = h.fp.platform;
    // Takes over the harness's platform slot by slot and changes only the random source; the
    // access slot at the end is left out.
    Platform patched{p.canvas, p.images, p.display, p.audio, p.storage, p.phone, p.ads, p.review,
                     fixed,    p.log,    p.notifications, p.trace};
    Runtime rt(patched, app_screens());
    // This runtime runs beside the harness's own and borrows its app context, so h must outlive
    // rt.
    rt.set_user(&h.app->context());
    auto* heart = emit_heart(rt, 200, 1100);
    EXPECT_EQ(heart->xscale, c.scale) << c.tamanio;
    EXPECT_EQ(heart->depth, -100);
    EXPECT_EQ(heart->alpha, 0.6);
    if (c.tamanio != 51) continue;
    // Straight up at 3 a frame: more than 700 units risen first after frame 234.
    int frame = 0, first_fade = 0;
    // The heart is freed at the end of the frame that destroys it: look it up anew each frame.
    while (!rt.all<minicorazon>().empty() && frame < 1000) {
      rt.RunFrame({});
      ++frame;
      auto alive = rt.all<minicorazon>();
      if (first_fade == 0 && !alive.empty() && alive[0]->alpha < 0.6) first_fade = frame;
    }
    // After 233 frames it has risen 699, after 234 it has 702, so frame 235 is the first to see
    // more than 700.
    EXPECT_EQ(first_fade, 235);  // its step sees 702 risen
    // Frame 235 is the first fading frame, so the 61st is 295.
    EXPECT_EQ(frame, 235 + 60);  // removed in its 61st fading frame
  }
}

TEST(HeartEmitter, MainMenuPausesARealNumberOfFramesCountedAsItsCeiling) {
  Harness h;
  FixedRandom fixed;
  fixed.real = 34.6;  // the pause drawn between 20 and 50
  fixed.whole = 100;
  Platform p = h.fp.platform;
  Platform patched{p.canvas, p.images, p.display, p.audio, p.storage, p.phone, p.ads, p.review,
                   fixed,    p.log,    p.notifications, p.trace};
  Runtime rt(patched, app_screens());
  rt.set_user(&h.app->context());
  rt.Make<main_menuini>(0, 0, 0);
  std::vector<int> births;
  size_t seen = 0;
  for (int frame = 1; frame <= 80; ++frame) {
    rt.RunFrame({});
    // A birth shows as a higher count, which works because no heart dies here: 80 frames at 3 a
    // frame is at most 240 risen, far from the 700 where fading starts.
    if (rt.all<minicorazon>().size() > seen) births.push_back(frame);
    seen = rt.all<minicorazon>().size();
  }
  // 34.6 rounds up to 35, so births come at 1, 36 and 71; the next would be 106, after the loop.
  EXPECT_EQ(births, (std::vector<int>{1, 36, 71}));
  auto* first = rt.all<minicorazon>()[0];
  EXPECT_EQ(first->posi_ini_y, 1080 + 100);
  EXPECT_EQ(first->depth, -1000);
}

TEST(Minicorazon, IsDrawnTwiceImageAndGuiLayer) {
  Harness h;
  h.ToMenu();
  h.Frame();
  int draws = 0;
  for (const auto& op : h.fp.canvas.ops)
    if (op.op == "sprite" && op.name == "minicorazon") ++draws;
  // One heart is alive in the menu's first frame, so both draws are its own.
  EXPECT_EQ(draws, 2);
}

TEST(Pulse, TopHeartPeaksAtFrames21And22AndTheLinksAt17And18) {
  Harness h;
  auto* top = h.rt().Make<corazon_arriba>(300, 250, 0);
  auto* link = h.rt().Make<link_app_promo1>(170, 500, -10);
  std::vector<double> heart, links;
  for (int k = 1; k <= 88; ++k) {
    h.Frame();
    heart.push_back(top->xscale);
    links.push_back(link->xscale);
  }
  // The vectors start at 0, so index 20 is frame 21. The heart's cycle is 44 frames and the links'
  // 36, which puts the second peaks at index 21 + 44 and 17 + 36.
  EXPECT_NEAR(heart[20], 1.0847, 1e-9);
  EXPECT_NEAR(heart[21], 1.0847, 1e-9);
  EXPECT_NEAR(heart[42], 1.0, 1e-9);
  EXPECT_NEAR(heart[43], 1.0, 1e-9);
  EXPECT_NEAR(heart[21 + 44], 1.0847, 1e-9);
  EXPECT_GE(*std::min_element(heart.begin(), heart.end()), 1.0 - 1e-9);
  EXPECT_NEAR(*std::max_element(heart.begin(), heart.end()), 1.0847, 1e-9);
  EXPECT_NEAR(links[16], 1.081, 1e-9);
  EXPECT_NEAR(links[17], 1.081, 1e-9);
  EXPECT_NEAR(links[34], 1.0, 1e-9);
  EXPECT_NEAR(links[35], 1.0, 1e-9);
  EXPECT_NEAR(links[17 + 36], 1.081, 1e-9);
}

TEST(HeartEmitter, MainMenuHeartsStartBelowTheEdgeRiseAndLieInFrontOfTheDialog) {
  Harness h;
  h.ToMenu();
  h.Frame();
  auto hearts = h.rt().all<minicorazon>();
  ASSERT_EQ(hearts.size(), 1u);
  auto* heart = hearts[0];
  EXPECT_EQ(heart->depth, -1000);
  EXPECT_EQ(heart->speed, 3);
  EXPECT_GE(heart->direction, 70);
  EXPECT_LE(heart->direction, 110);
  EXPECT_GE(heart->posi_ini_y, 1081);
  EXPECT_LE(heart->posi_ini_y, 1120);
  // The heart may already have moved once; 3.1 allows a full step of 3 beyond the starting range
  // of 160 to 450.
  EXPECT_GE(heart->x, 160 - 3.1);
  EXPECT_LE(heart->x, 450 + 3.1);
}

}  // namespace
}  // namespace vellaro
