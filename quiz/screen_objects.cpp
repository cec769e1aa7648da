#include "quiz/screen_objects.h"

#include "app/screens.h"
#include "app/transition.h"

namespace vellaro {

void main_menu_tests::back() { start_transition(rt(), room_menu); }

// These two leave at once, without a transition, whatever is running.
void main_instrucciones::back() { rt().GoToScreen(room_menu_tests); }
void main_resultado::back() { rt().GoToScreen(room_menu_tests); }

void btn_img_opcion::create() {
  valor = 0;
  xscale = yscale = 1.67;
  bandera = 3;
  cont_tamanio = 9;
}

}  // namespace vellaro
