// The shell on a fake platform: start-up, splash timeline, transition and the back-key rows.
#include <gtest/gtest.h>

#include <algorithm>

#include "ads/gestion_publi.h"
#include "app/screen_table.h"
#include "app_harness.h"
#include "core/screens.h"
#include "core/transition.h"
#include "menu/splash.h"
#include "quiz/screen_objects.h"
#include "quiz_roads.h"

namespace vellaro {
namespace {

using testing::DrawOp;
using testing::Harness;

// The alpha of the full-screen black cover drawn this frame, or -1 when none is drawn.
std::vector<double> covers(const Harness& h) {
  std::vector<double> out;
  for (const DrawOp& o : h.fp.canvas.ops)
    if (o.op == "rect" && o.x1 == 0 && o.y1 == 0 && o.x2 == 600 && o.y2 == 1080 &&
        o.color == kBlack)
      out.push_back(o.alpha);
  return out;
}

TEST(StartUp, DetectsTheLanguageAndSetsUpTheDisplay) {
  struct Case {
    std::string os, idioma;
  } cases[] = {{"es", "es"}, {"tr", "tr"}, {"fr", "fr"}, {"it", "it"}, {"pt", "pt"},
               {"en", "en"}, {"de", "en"}, {"", "en"},   {"ES", "en"}, {"pt-BR", "en"}};
  for (const auto& c : cases) {
    Harness h(c.os);
    EXPECT_EQ(h.g().idioma, c.idioma) << "OsLanguage \"" << c.os << "\"";
    EXPECT_EQ(h.fp.canvas.text_language, c.idioma) << "texts are shaped in the app's language";
  }
  Harness h;
  for (const char* call : {"SetAppCanvas(false)", "OsLanguage()", "KeepScreenAwake()",
                           "SetFullscreen(true)", "SetGuiSize(600,1080)"})
    EXPECT_TRUE(h.fp.services.log.has(call)) << call;
  EXPECT_EQ(h.g().mostrar_ventana_votar, 0);
  // The splash's own objects, in order, with the ad manager first.
  std::vector<std::string> kinds;
  for (const Object* o : h.rt().objects()) kinds.push_back(o->kind());
  EXPECT_EQ(kinds, (std::vector<std::string>{"gestion_publi", "main_portada", "corazon_portada",
                                             "letras_portada1", "letras_portada2"}));
}

TEST(Splash, CoverSoundFadesAndSwitchFollowTheTimeline) {
  Harness h;
  auto* heart = h.rt().first<corazon_portada>();
  auto* letters2 = h.rt().first<letras_portada2>();
  for (int k = 1; k <= 102; ++k) {
    h.Frame();
    auto c = covers(h);
    if (k <= 34) {
      ASSERT_EQ(c.size(), 1u) << "frame " << k;
      EXPECT_NEAR(c[0], 1 - 0.03 * (k - 1), 1e-9) << "frame " << k;
    } else if (k < 93) {
      EXPECT_TRUE(c.empty()) << "frame " << k;
    }
    if (k == 22) {
      EXPECT_EQ(heart->alpha, 0);
      EXPECT_FALSE(h.fp.services.log.has("PlaySound(\"snd_portada_intro\",10,false)"));
    }
    if (k == 23) {
      EXPECT_TRUE(h.fp.services.log.has("PlaySound(\"snd_portada_intro\",10,false)"));
      EXPECT_NEAR(heart->alpha, 0.025, 1e-12);
      EXPECT_EQ(letters2->alpha, 0);
    }
    if (k == 48) { EXPECT_NEAR(letters2->alpha, 0.025, 1e-12); }
    if (k == 62) { EXPECT_NEAR(heart->alpha, 1.0, 1e-12); }
    if (k == 92) { EXPECT_FALSE(h.rt().exists<fade>()); }
    if (k == 93) { EXPECT_TRUE(h.rt().exists<fade>()); }
    if (k < 102) { EXPECT_EQ(h.rt().screen(), room_portada) << "frame " << k; }
  }
  EXPECT_EQ(h.rt().screen(), room_menu);
  // The switch comes at the end of frame 102, and the menu's create runs right after it.
  auto it = std::find(h.calls().begin(), h.calls().end(), "switch(\"room_menu\")");
  ASSERT_NE(it, h.calls().end());
  ASSERT_NE(it + 1, h.calls().end());
  EXPECT_EQ(*(it + 1), "BannerShow()");
  EXPECT_EQ(*(it - 1), "GoToScreen(\"room_menu\")");
}

TEST(Splash, BackKeyAndTapsChangeNothing) {
  Harness h;
  for (int k = 1; k <= 102; ++k) {
    if (k % 7 == 0)
      h.Back();
    else if (k % 5 == 0)
      h.Tap(300, 500);
    else
      h.Frame();
    if (k < 102) { ASSERT_EQ(h.rt().screen(), room_portada) << "frame " << k; }
  }
  EXPECT_EQ(h.rt().screen(), room_menu);
}

TEST(Transition, DarkensSwitchesCountsAndClearsFrameByFrame) {
  Harness h;
  h.Run(92);
  for (int k = 1; k <= 21; ++k) {
    h.Frame();  // transition frame k
    auto c = covers(h);
    if (k <= 20) {
      ASSERT_EQ(c.size(), 1u) << "frame " << k;
      double expected = k <= 10 ? k / 10.0 : (20 - k) / 10.0;
      EXPECT_NEAR(c[0], expected, 1e-12) << "frame " << k;
    } else {
      EXPECT_TRUE(c.empty());
    }
    EXPECT_EQ(h.rt().screen(), k < 10 ? room_portada : room_menu) << "frame " << k;
    auto* ads = h.rt().first<gestion_publi>();
    EXPECT_EQ(ads->contador_publi, k <= 10 ? 0 : 1) << "frame " << k;
    EXPECT_EQ(h.rt().exists<fade>(), k < 20) << "frame " << k;
  }
}

TEST(Transition, AnnouncesItsTargetsBackgroundTenFramesBeforeTheSwitch) {
  Harness h;
  h.Run(92);
  const std::vector<std::string> menu_background = {h.rt().background(room_menu)};
  ASSERT_FALSE(menu_background[0].empty());
  auto& upcoming = h.fp.canvas.upcoming_pictures;
  EXPECT_EQ(std::count(upcoming.begin(), upcoming.end(), menu_background), 0);
  h.Frame();  // the splash starts its transition
  ASSERT_TRUE(h.rt().exists<fade>());
  EXPECT_EQ(std::count(upcoming.begin(), upcoming.end(), menu_background), 1);
  h.Run(8);
  EXPECT_EQ(h.rt().screen(), room_portada);  // still ahead of the switch
  h.Run(2);
  EXPECT_EQ(h.rt().screen(), room_menu);
  EXPECT_EQ(std::count(upcoming.begin(), upcoming.end(), menu_background), 1);
}

TEST(Transition, AMadeScreenNamesEveryPictureItsFirstFrameMayDraw) {
  Harness h;
  const auto has = [](const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  auto& needed = h.fp.canvas.needed;
  ASSERT_EQ(needed.size(), 1u);  // the splash, made before frame 1
  EXPECT_EQ(needed[0], std::vector<std::string>{h.rt().background(room_portada)});
  // Its heart and letters fade in: announced, not needed at once.
  auto& upcoming = h.fp.canvas.upcoming_pictures;
  ASSERT_FALSE(upcoming.empty());
  for (const char* name : {"corazon_portada", "letras_portada1", "letras_portada2"}) {
    EXPECT_FALSE(has(needed[0], name)) << name;
    EXPECT_TRUE(has(upcoming[0], name)) << name;
  }
  h.ToMenu();
  ASSERT_EQ(needed.size(), 2u);  // the main menu, made at the switch
  for (const std::string& name : {h.rt().background(room_menu), std::string("btn_volver_salir"),
                                  std::string("boton_menu"), std::string("corazon_arriba")})
    EXPECT_TRUE(has(needed[1], name)) << name;
}

// Each screen, when made, names the backgrounds of the screens it leads to (kept ready by the
// backend), and every switch of a played road goes to one of them: a whole test, the result
// left by the back key, the test selection's back button, the menu.
TEST(Transition, EachScreenNamesTheBackgroundsOfTheScreensItLeadsTo) {
  Harness h;
  testing::ToResultByPlay(h, 2);
  h.Run(30);
  h.Back();  // the result leaves at once
  h.Run(30);
  h.Tap(48, 48);  // the test selection's back button
  h.Run(30);
  const ScreenTable table = app_screens();
  const auto index = [&](const std::string& name) {
    return static_cast<int>(std::find(table.names.begin(), table.names.end(), name) - table.names.begin());
  };
  std::vector<int> screens{room_portada};
  for (const std::string& c : h.calls())
    if (c.rfind("switch(", 0) == 0) screens.push_back(index(c.substr(8, c.size() - 10)));
  const auto& likely = h.fp.canvas.likely;
  ASSERT_EQ(likely.size(), screens.size());  // one list a screen made
  EXPECT_EQ(screens.back(), room_menu);
  EXPECT_EQ(std::count(screens.begin(), screens.end(), room_test), 10);
  for (std::size_t k = 0; k < screens.size(); ++k) {
    const auto& next = table.leads_to.at(static_cast<std::size_t>(screens[k]));
    std::vector<std::string> backgrounds;
    for (const int n : next) backgrounds.push_back(table.backgrounds[static_cast<std::size_t>(n)]);
    EXPECT_EQ(likely[k], backgrounds) << table.names[static_cast<std::size_t>(screens[k])];
    // A round leads to the next round on the same screen.
    if (k > 0 && screens[k] != screens[k - 1]) {
      const auto& from = table.leads_to.at(static_cast<std::size_t>(screens[k - 1]));
      EXPECT_NE(std::find(from.begin(), from.end(), screens[k]), from.end())
          << table.names[static_cast<std::size_t>(screens[k - 1])] << " to " << table.names[static_cast<std::size_t>(screens[k])];
    }
  }
}

TEST(Transition, AStarterDuringARunningTransitionStartsNothing) {
  Harness h;
  h.Run(92 + 3);  // the splash transition darkens
  EXPECT_FALSE(start_transition(h.rt(), room_resultado));
  EXPECT_EQ(h.rt().all<fade>().size(), 1u);
  h.Run(7);
  EXPECT_EQ(h.rt().screen(), room_menu);
}

TEST(Transition, WithoutATargetGoesToTheMainMenu) {
  Harness h;
  h.rt().Make<fade>(0, 0, 0);
  h.Run(10);
  EXPECT_EQ(h.rt().screen(), room_menu);
}

TEST(MainMenu, BackKeyDoesNothingWhileTheArrivingTransitionClears) {
  Harness h;
  h.ToMenu();
  for (int k = 1; k <= 9; ++k) {  // menu frames 1..9 (transition frames 11..19)
    h.Back();
    ASSERT_FALSE(h.fp.services.log.has("BannerHide()")) << "menu frame " << k;
  }
  h.Back();  // menu frame 10: the transition destroys itself in its draw, after input
  EXPECT_FALSE(h.fp.services.log.has("BannerHide()"));
  h.Back();  // frame 11: no transition any more
  EXPECT_TRUE(h.fp.services.log.has("BannerHide()"));
}

// Gets to screen `s` through the app's own states, then starts a transition somewhere else.
void GoTo(Harness& h, int s) {
  h.ToMenu();
  h.Run(20);
  h.rt().GoToScreen(s);
  h.Frame();
}

// The instructions' and the result's back key switch at once while a transition clears over
// them, and that transition goes on clearing over the test selection, uncounted; while one
// darkens to leave them the key is refused, and the transition switches to its own target.
TEST(ImmediateBack, InstructionsAndResultLeaveAtOnceUnlessTheirTransitionDarkens) {
  for (int screen : {room_instrucciones, room_resultado}) {
    for (bool darkening : {true, false}) {
      Harness h;
      GoTo(h, screen);
      ASSERT_EQ(h.rt().screen(), screen);
      // Darkening: a transition leaving for round 1. Clearing: one that has made the screen anew.
      start_transition(h.rt(), darkening ? room_test : screen);
      if (!darkening) {
        h.Run(10);
        ASSERT_EQ(h.rt().first<fade>()->dir, -1);
      }
      h.Run(3);
      int before = h.rt().first<gestion_publi>()->contador_publi;
      const int a = h.rt().first<fade>()->a;
      h.Back();
      EXPECT_EQ(h.rt().screen(), darkening ? screen : room_menu_tests) << screen << darkening;
      ASSERT_TRUE(h.rt().exists<fade>());
      EXPECT_EQ(h.rt().first<fade>()->a, darkening ? a + 1 : a - 1);
      EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, before);
      if (darkening) {
        h.Run(6);  // transition frame 10: full black, it switches to its own target
        EXPECT_EQ(h.rt().screen(), room_test);
        h.Frame();
        EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, before + 1);
      } else {
        h.Run(12);
        EXPECT_FALSE(h.rt().exists<fade>());
        EXPECT_EQ(h.rt().screen(), room_menu_tests);
        EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, before);
      }
    }
  }
}

TEST(BackRows, TestSelectionAndRoundScreenUseTransitions) {
  struct Case {
    int screen;
    bool by_button;
    int target;
  } cases[] = {{room_menu_tests, false, room_menu},
               {room_menu_tests, true, room_menu},
               {room_test, true, room_menu_tests}};
  for (const auto& c : cases) {
    Harness h;
    GoTo(h, c.screen);
    if (c.by_button)
      h.Tap(48, 48);
    else
      h.Back();
    EXPECT_TRUE(h.rt().exists<fade>()) << c.screen;
    h.Run(9);
    EXPECT_EQ(h.rt().screen(), c.target) << c.screen;
  }
}

}  // namespace
}  // namespace vellaro
