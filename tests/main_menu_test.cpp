// The main menu and its exit dialog, run on the fake platform.
#include <gtest/gtest.h>

#include "ads/gestion_publi.h"
#include "app_harness.h"
#include "core/screens.h"
#include "core/transition.h"
#include "decor/minicorazon.h"
#include "menu/exit_dialog.h"
#include "menu/main_menu.h"
#include "menu/menu_buttons.h"

namespace vellaro {
namespace {

using testing::Harness;

// The main menu with the arriving transition gone (menu frame 11 is next).
void ReadyMenu(Harness& h) {
  h.ToMenu();
  // Ten frames remove the transition but do not end the wait before a tap can lead to the test
  // selection, which lasts until frame 20.
  h.Run(10);
}

std::vector<std::string> LiveKinds(Runtime& rt) {
  std::vector<std::string> out;
  for (const Object* o : rt.objects())
    if (!o->suspended()) out.push_back(o->kind());
  return out;
}

TEST(MainMenuEntry, ShowsTheBannerCapsTheCounterAndStartsTheHearts) {
  // Each row gives the counter before the switch, after the menu is made and after its first
  // frame: 12 is cut to 8 and counted to 9, while 5 is under the cap, stays 5 and becomes 6.
  for (auto [before, after_create, after_count] : {std::tuple{12, 8, 9}, {5, 5, 6}}) {
    Harness h;
    h.Run(101);
    h.rt().first<gestion_publi>()->contador_publi = before;
    size_t mark = h.calls().size();
    h.Frame();  // frame 102: the switch makes the menu
    EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, after_create);
    auto since = h.CallsSince(mark);
    EXPECT_NE(std::find(since.begin(), since.end(), "BannerShow()"), since.end());
    h.Frame();  // the change is counted in the menu's first frame, after the cap
    EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, after_count);
    EXPECT_EQ(h.rt().all<minicorazon>().size(), 1u);  // the first heart, in the first frame
  }
}

TEST(MainMenuTap, CountsFromFrameTwentyNotOnTheIconAndLeadsToTheTestSelection) {
  Harness h;
  h.ToMenu();
  h.Run(19);
  h.Tap(300, 600);  // menu frame 20: alarm 1 fires first in this frame, so this tap counts
  EXPECT_TRUE(h.rt().exists<fade>());
  // The tap's own frame and these nine make ten, by which time the darkening has ended and the
  // screen has changed.
  h.Run(9);
  EXPECT_EQ(h.rt().screen(), room_menu_tests);

  Harness early;
  early.ToMenu();
  early.Run(18);
  early.Tap(300, 600);  // menu frame 19
  EXPECT_FALSE(early.rt().exists<fade>());

  Harness icon;
  ReadyMenu(icon);
  // The tap below falls in menu frame 31, past the wait, so only its place on the icon can keep
  // the transition from starting.
  icon.Run(20);
  auto* menu = icon.rt().first<boton_menu>();
  icon.Tap(menu->x, menu->y);
  EXPECT_FALSE(icon.rt().exists<fade>());
}

TEST(ExitDialog, OpensTheSameWayByBackKeyAndByTheButton) {
  for (bool by_button : {false, true}) {
    Harness h;
    ReadyMenu(h);
    size_t mark = h.calls().size();
    if (by_button)
      h.Tap(48, 48);
    else
      h.Back();
    // The list is compared whole and in order. The object that opens the dialog is not resumed by
    // name yet is live below, so SuspendAll(true) spares its caller: the button leaves
    // main_menuini to be resumed, and the back key, handled by main_menuini, leaves
    // btn_volver_salir.
    std::vector<std::string> want = {"BannerHide()", std::string("SuspendAll(true)"),
                                     "ResumeKind(\"gestion_publi\")",
                                     by_button ? "ResumeKind(\"main_menuini\")"
                                               : "ResumeKind(\"btn_volver_salir\")"};
    EXPECT_EQ(h.CallsSince(mark), want) << (by_button ? "button" : "back key");
    auto live = LiveKinds(h.rt());
    EXPECT_EQ(std::count(live.begin(), live.end(), "boton_menu"), 0);
    for (const char* k : {"gestion_publi", "main_menuini", "btn_volver_salir", "link_app_promo1",
                          "link_app_promo2", "btn_no_app"})
      EXPECT_EQ(std::count(live.begin(), live.end(), k), 1) << k;
    auto* l1 = h.rt().first<link_app_promo1>();
    auto* l2 = h.rt().first<link_app_promo2>();
    auto* exit = h.rt().first<btn_no_app>();
    EXPECT_EQ(std::tuple(l1->x, l1->y, l1->depth), std::tuple(170.0, 500.0, -10));
    EXPECT_EQ(std::tuple(l2->x, l2->y, l2->depth), std::tuple(430.0, 500.0, -10));
    EXPECT_EQ(std::tuple(exit->x, exit->y, exit->depth, exit->visible),
              std::tuple(300.0, 770.0, -4, true));
    // Only the header is drawn by the controller now, and the exit label over its button.
    h.Frame();
    // A set, because one label is drawn as several texts, its face and the layers around it.
    std::set<std::string> texts;
    for (const auto& op : h.fp.canvas.texts()) texts.insert(op.text.text);
    EXPECT_EQ(texts, (std::set<std::string>{"Try another App", "Exit"}));
    // Taps outside the dialog do nothing, and the emitter goes on.
    h.Run(60);
    // The 60 frames just run take the menu well past frame 20, so this tap is ignored for its
    // place and not for coming early. They also exceed the longest pause between hearts, 50
    // frames.
    h.Tap(300, 950);
    EXPECT_FALSE(h.rt().exists<fade>());
    bool new_heart = false;
    for (auto* heart : h.rt().all<minicorazon>()) new_heart = new_heart || heart->depth == -1000;
    EXPECT_TRUE(new_heart);
  }
}

TEST(ExitDialog, ClosesByRestartingTheScreenWithoutCounting) {
  for (bool by_button : {false, true}) {
    Harness h;
    ReadyMenu(h);
    h.Back();
    // Taken with the dialog open, after this arrival has been counted, so another count would show
    // as one more.
    int count = h.rt().first<gestion_publi>()->contador_publi;
    size_t mark = h.calls().size();
    if (by_button)
      h.Tap(48, 48);
    else
      h.Back();
    auto since = h.CallsSince(mark);
    // The restart must be the first call; the switch and the banner are only searched for among
    // the calls after it.
    EXPECT_EQ(since.front(), "RestartScreen()");
    EXPECT_NE(std::find(since.begin(), since.end(), "switch(\"room_menu\")"), since.end());
    EXPECT_NE(std::find(since.begin(), since.end(), "BannerShow()"), since.end());
    EXPECT_FALSE(exit_dialog_open(h.rt()));
    EXPECT_EQ(h.rt().first<main_menuini>()->activado, 0);
    // An ordinary arrival is counted in the menu's first frame, so three frames are enough to show
    // that a restart is not.
    h.Run(3);
    EXPECT_EQ(h.rt().first<gestion_publi>()->contador_publi, count);
  }
}

TEST(ExitDialog, ALinkOpensItsSiblingsStorePageThenRestarts) {
  Harness h;
  ReadyMenu(h);
  h.Back();
  size_t mark = h.calls().size();
  // This point is the centre of link_app_promo2. Its page has to open before the restart, and
  // calls after those two are not compared.
  h.Tap(430, 500);
  auto since = h.CallsSince(mark);
  ASSERT_GE(since.size(), 2u);
  EXPECT_EQ(since[0],
            "OpenUrl(\"https://play.google.com/store/apps/details?id=com.vellaro.astramor\","
            "\"_blank\",\"resizable=0\")");
  EXPECT_EQ(since[1], "RestartScreen()");
}

TEST(ExitDialog, TheExitButtonRestartsThenEndsTheApp) {
  Harness h;
  ReadyMenu(h);
  h.Back();
  size_t mark = h.calls().size();
  h.Tap(300, 770);
  auto since = h.CallsSince(mark);
  // An exact list: the restart is asked for before the end, and no banner call or link comes
  // between or after.
  EXPECT_EQ(since, (std::vector<std::string>{"RestartApp()", "EndApp()"}));
  EXPECT_TRUE(h.rt().ended());
}

TEST(MainMenuDraw, TitlePiecesAndDescriptionInTheirFontsAndStyles) {
  for (const char* lang : {"tr", "fr", "de"}) {
    Harness h(lang);
    ReadyMenu(h);
    h.Frame();
    auto texts = h.fp.canvas.texts();
    // "Vellaro" is piece 3; pieces 1 and 2 are empty and draw nothing.
    std::vector<TextDraw> faces, descr;
    for (const auto& op : texts) {
      // Only a face has a gradient, so this picks out the title without its surrounding layers;
      // font and scale together single out the description.
      if (op.text.gradient) faces.push_back(op.text);
      if (op.text.font == "fnt_texto" && op.text.xscale == 0.7) descr.push_back(op.text);
    }
    ASSERT_EQ(faces.size(), 1u) << lang;
    EXPECT_EQ(faces[0].text, "Vellaro");
    EXPECT_EQ(faces[0].font, std::string(lang) == "tr" ? "fnt_titulo" : "fnt_chuli") << lang;
    EXPECT_EQ(faces[0].xscale, std::string(lang) == "tr" ? 1.2 : 1) << lang;
    EXPECT_EQ(std::tuple(faces[0].x, faces[0].y), std::tuple(301.0, 431.0));
    EXPECT_EQ(faces[0].gradient->second, kThemeCrimson);
    ASSERT_EQ(descr.size(), 2u);
    // The black copy is drawn first, 3 to the right and 3 down, so the white text at (300, 710)
    // lies on top of it.
    EXPECT_EQ(std::tuple(descr[0].x, descr[0].y, descr[0].color), std::tuple(303.0, 713.0, kBlack));
    EXPECT_EQ(std::tuple(descr[1].x, descr[1].y, descr[1].color), std::tuple(300.0, 710.0, kWhite));
    EXPECT_EQ(descr[1].text, h.app->context().interface_text("txt_menu_description"));
    // The two are the description's; the title's face is among the other 39, so a label added to
    // this screen changes the total.
    EXPECT_EQ(texts.size(), 39u + 2u) << lang;
  }
}

}  // namespace
}  // namespace vellaro
