/*
 * Runs the main menu screen and the exit dialog laid over it. The dialog keeps no flag of its own:
 * a live link_app_promo1 means it is open, and drawing, taps, back and the access entry all branch
 * on that. Creating the controller arms two alarms, one that starts accepting taps and one that
 * keeps the hearts coming.
 */
#include "menu/main_menu.h"

#include "ads/gestion_publi.h"
#include "ads/options_overlay.h"
#include "core/screens.h"
#include "core/transition.h"
#include "decor/minicorazon.h"
#include "menu/exit_dialog.h"
#include "menu/menu_buttons.h"
#include "platform/text_recorder.h"

namespace vellaro {

bool exit_dialog_open(Runtime& rt) { return rt.exists<link_app_promo1>(); }

namespace {

// Shared by the real button and the recorded label, so both use the same position.
constexpr double kExitX = 300, kExitY = 770;

void open_exit_dialog(Runtime& rt, Object* caller) {
  rt.platform().ads.BannerHide();
  rt.SuspendAll(caller);
  rt.ResumeKind<gestion_publi>();
  // The controller draws the dialog's title and handles back, so it is resumed when something else
  // opened the dialog.
  if (dynamic_cast<main_menuini*>(caller) != nullptr)
    rt.ResumeKind<btn_volver_salir>();
  else
    rt.ResumeKind<main_menuini>();
  rt.Make<link_app_promo1>(170, 500, -10);
  rt.Make<link_app_promo2>(430, 500, -10);
  auto* exit = rt.Make<btn_no_app>(kExitX, kExitY, 0);
  // btn_no_app::create hides the button, so this has to follow Make.
  exit->visible = true;
  exit->depth = -4;
}

// The dialog's texts as its first frame draws them: the controller's header, then the exit
// button's label (everything drawn between them is suspended).
void tell_exit_dialog_texts(Runtime& rt, TextsDue due) {
  AppContext& app = app_of(rt);
  // A copy, so that recording the texts leaves the app's own pen as it was.
  Pen pen = app.pen;
  TextRecorder texts;
  draw_exit_dialog_title(texts, app, pen);
  draw_exit_label(texts, app, pen, kExitX, kExitY);
  TellRuns(rt.platform().canvas, texts, due);
}

}  // namespace

void draw_exit_dialog_title(Canvas& c, const AppContext& app, Pen& pen) {
  title_style(c, pen, 300, 180, app.interface_text("txt_try_another_app"), "fnt_titulo", 1, 4);
}

void draw_menu_texts(Canvas& c, const AppContext& app, Pen& pen) {
  const bool tr = app.globals.idioma == "tr";
  struct Piece {
    const char* key;
    const char* font;
    double scale, x, y;
  };
  const Piece pieces[] = {{"txt_title_word1", "fnt_titulo", 1.3, 130, 170},
                          {"txt_title_word2", "fnt_texto", 1, 250, 310},
                          {"txt_title_word3", tr ? "fnt_titulo" : "fnt_chuli", tr ? 1.2 : 1, 300, 430}};
  for (const Piece& p : pieces) {
    const std::string& text = app.interface_text(p.key);
    if (!text.empty()) title_style(c, pen, p.x, p.y, text, p.font, p.scale, 4);
  }
  // body_style takes no font argument, so the pen must carry it beforehand.
  pen.font = "fnt_texto";
  pen.halign = HAlign::center;
  pen.valign = VAlign::middle;
  body_style(c, pen, 300, 710, app.interface_text("txt_menu_description"), 0.7, kShadow3, kFace0);
}

void menu_back_or_exit(Runtime& rt, Object* caller) {
  // Back does nothing during a transition; link_app_promo::press relies on none running under the
  // dialog.
  if (rt.exists<fade>()) return;
  if (exit_dialog_open(rt))
    rt.RestartScreen();
  else
    open_exit_dialog(rt, caller);
}

void main_menuini::create() {
  pf().ads.BannerShow();
  // Caps the count on entry: 12 becomes 8, while 5 stays 5.
  if (auto* ads = rt().first<gestion_publi>())
    if (ads->contador_publi > 8) ads->contador_publi = 8;
  activado = 0;
  // Taps are ignored until alarm 1 sets activado.
  set_alarm(1, 20);
  set_alarm(0, 1);
  // The overlays this screen can open, prepared while it is up.
  tell_exit_dialog_texts(rt(), {kTextsAheadWait, 0});
  tell_options_texts(rt(), {kTextsAheadWait, 0});
}

void main_menuini::alarm(int n) {
  if (n == 0) {
    emit_heart_from_bottom(rt())->depth = -1000;
    // Alarm 0 re-arms itself with a random delay, so hearts continue at uneven intervals.
    set_alarm(0, pf().random.Real(20, 50));
  } else if (n == 1) {
    activado = 1;
  }
}

void main_menuini::draw_gui(Canvas& c) {
  if (exit_dialog_open(rt()))
    draw_exit_dialog_title(c, app(), app().pen);
  else
    draw_menu_texts(c, app(), app().pen);
}

void main_menuini::back() { menu_back_or_exit(rt(), this); }

void main_menuini::tap_anywhere() {
  if (activado != 1) return;
  // A touch on a boton_menu must not also start the transition to the tests.
  if (rt().PositionMeeting<boton_menu>(rt().touch_x(), rt().touch_y())) return;
  if (exit_dialog_open(rt())) return;
  start_transition(rt(), room_menu_tests);
}

std::optional<AccessInfo> main_menuini::access() const {
  // The rule holds only while the exit dialog is closed.
  if (exit_dialog_open(rt())) return std::nullopt;
  return AccessInfo{"button", app().access_text("continue"), kWholeScreen};
}

}  // namespace vellaro
