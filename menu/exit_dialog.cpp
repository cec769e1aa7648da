#include "menu/exit_dialog.h"

#include "build_settings.h"
#include "core/store.h"
#include "core/transition.h"
#include "decor/pulse.h"

namespace vellaro {

void link_app_promo::create() {
  sprite = kind();
  bandera = 0;
  cont_tamanio = 0;
}

void link_app_promo::step() { pulse_step(*this, bandera, cont_tamanio, 1, 8, 1); }

void link_app_promo::press() {
  // No transition can run while the dialog is open, so none is looked for.
  pf().phone.OpenUrl(store_details_page(package()), "_blank", "resizable=0");
  rt().RestartScreen();
}

std::string link_app_promo1::package() const { return std::string(build::kSibling1Package); }
std::string link_app_promo2::package() const { return std::string(build::kSibling2Package); }

void btn_no_app::create() {
  sprite = "btn_no_app";
  visible = false;  // the dialog shows it once it is placed
}

void btn_no_app::press() {
  if (rt().exists<fade>()) return;
  rt().RestartApp();
  rt().EndApp();
}

void draw_exit_label(Canvas& c, const AppContext& app, Pen& pen, double x, double y) {
  title_style(c, pen, x, y - 5, app.interface_text("txt_exit"), "fnt_titulo", 0.8, 4);
}

void btn_no_app::draw_gui(Canvas& c) { draw_exit_label(c, app(), app().pen, x, y); }

}  // namespace vellaro
