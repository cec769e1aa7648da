/*
 * Presses on the two shared controls are answered here: the back button picks its action by the
 * current screen, toggling the exit dialog or starting a transition, while the options icon opens
 * its overlay without checking the screen.
 */
#include "menu/menu_buttons.h"

#include "ads/options_overlay.h"
#include "core/screens.h"
#include "core/transition.h"
#include "menu/main_menu.h"

namespace vellaro {

void btn_volver_salir::press() {
  switch (rt().screen()) {
    case room_menu: menu_back_or_exit(rt(), this); break;
    case room_menu_tests: start_transition(rt(), room_menu); break;
    case room_test: start_transition(rt(), room_menu_tests); break;
    default: break;  // elsewhere the button does nothing
  }
}

void boton_menu::press() { open_options_overlay(rt()); }

void boton_menu::draw_gui(Canvas& c) {
  // With no sprite set there is nothing to dereference, so nothing is drawn.
  if (sprite) c.Sprite(*sprite, x, y, xscale, yscale, alpha);
}

std::optional<AccessInfo> btn_volver_salir::access() const { return AccessInfo{"button", app().access_text("back")}; }

std::optional<AccessInfo> boton_menu::access() const { return AccessInfo{"button", app().access_text("options")}; }

}  // namespace vellaro
