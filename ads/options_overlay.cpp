#include "ads/options_overlay.h"

#include "ads/gestion_publi.h"
#include "core/store.h"

namespace vellaro {

namespace {
constexpr int kArmFrames = 5;
}  // namespace

void open_options_overlay(Runtime& rt) {
  rt.platform().ads.BannerHide();
  rt.SuspendAll(nullptr);
  rt.ResumeKind<gestion_publi>();
  rt.Make<menu_votar>(300, 240, -10);
  rt.Make<menu_mastests>(300, 440, -10);
  rt.Make<menu_compartir>(300, 640, -10);
}

void overlay_button::create() {
  sprite = kind();
  xscale = 1.2;
  yscale = 1;
  alpha = 0;
}

void overlay_button::draw_gui(Canvas& c) {
  title_style(c, app().pen, x, y + 5, app().interface_text(label_key()), "fnt_titulo", 0.9, 3);
}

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
