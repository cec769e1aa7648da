#include "ads/options_overlay.h"

#include "ads/gestion_publi.h"
#include "core/store.h"
#include "platform/text_recorder.h"

namespace vellaro {

namespace {
constexpr int kArmFrames = 5;
constexpr double kButtonX = 300, kButtonY[3] = {240, 440, 640};

void draw_label(Canvas& c, const AppContext& app, Pen& pen, double x, double y, const char* key) {
  title_style(c, pen, x, y + 5, app.interface_text(key), "fnt_titulo", 0.9, 3);
}
}  // namespace

void open_options_overlay(Runtime& rt) {
  rt.platform().ads.BannerHide();
  rt.SuspendAll(nullptr);
  rt.ResumeKind<gestion_publi>();
  rt.Make<menu_votar>(kButtonX, kButtonY[0], -10);
  rt.Make<menu_mastests>(kButtonX, kButtonY[1], -10);
  rt.Make<menu_compartir>(kButtonX, kButtonY[2], -10);
}

void tell_options_texts(Runtime& rt, TextsDue due) {
  AppContext& app = app_of(rt);
  Pen pen = app.pen;
  TextRecorder texts;
  const char* const keys[] = {menu_votar::kLabel, menu_mastests::kLabel, menu_compartir::kLabel};
  for (int n = 0; n < 3; ++n) draw_label(texts, app, pen, kButtonX, kButtonY[n], keys[n]);
  TellRuns(rt.platform().canvas, texts, due);
}

void overlay_button::create() {
  sprite = kind();
  xscale = 1.2;
  yscale = 1;
  alpha = 0;
}

void overlay_button::draw_gui(Canvas& c) { draw_label(c, app(), app().pen, x, y, label_key()); }

void menu_votar::create() {
  overlay_button::create();
  activado = 0;
  set_alarm(0, kArmFrames);
}

void menu_votar::alarm(int n) {
  if (n == 0) activado = 1;
}

void menu_votar::act() { pf().phone.OpenUrl(own_details_page(), "_blank", "resizable=0"); }

void menu_votar::press_anywhere() {
  if (activado == 1) rt().Destroy(this);
}

// The key that closes the overlay reaches only the objects live when it arrived, so the screen
// resumed here does not see it.
void menu_votar::back() { rt().Destroy(this); }

void menu_votar::destroy() {
  for (auto* b : rt().all<menu_compartir>()) rt().Destroy(b);
  for (auto* b : rt().all<menu_mastests>()) rt().Destroy(b);
  pf().ads.BannerShow();
  rt().ResumeAll();
}

void menu_mastests::act() {
  pf().phone.OpenUrl(store_developer_page(), "_blank", "resizable=0");
}

// The share sheet gets the sentence and the store address on two lines: a real line break,
// since "#" breaks a line only in the app's own drawn texts.
void menu_compartir::act() {
  pf().phone.ShareText(app().interface_text("txt_share_message") + "\n" + own_details_page());
}

}  // namespace vellaro
