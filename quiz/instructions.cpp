#include "quiz/instructions.h"

#include "core/content_ops.h"
#include "core/screens.h"
#include "core/transition.h"
#include "decor/minicorazon.h"
#include "quiz/round_ops.h"

namespace vellaro {

void main_instrucciones::create() {
  set_alarm(0, 1);
  g().peso_imagen_select = 0;
  texto = "";
  texto1 = "";
  g().puntos_test[0] = 0;
  activado = 0;
  set_alarm(1, 15);
  announce_round(rt(), g().num_test, 1);  // decoded while the instructions are read
}

void main_instrucciones::alarm(int n) {
  if (n == 0) {
    emit_heart_from_bottom(rt());
    set_alarm(0, pf().random.Real(20, 50));
  } else if (n == 1) {
    activado = 1;
  }
}

namespace {
void draw_texts(Canvas& c, Pen& pen, const std::string& title, const std::string& text) {
  header_rule(c);
  title_style(c, pen, 300, 100, title, "fnt_titulo", 1.1, 4);
  // Only the vertical placement changes: the horizontal centre is the one in force.
  pen.font = "fnt_texto";
  pen.valign = VAlign::top;
  body_style(c, pen, 300, 230, text, 0.7, kShadow3, kFace0);
  pen.valign = VAlign::middle;
}
}  // namespace

void draw_instructions_texts(Canvas& c, const AppContext& app, Pen& pen, int test) {
  std::string title, text;
  test_instrucciones(app, test, title, text);
  draw_texts(c, pen, title, text);
}

void main_instrucciones::draw_gui(Canvas& c) {
  test_instrucciones(app(), g().num_test, texto, texto1);
  draw_texts(c, app().pen, texto, texto1);
}

// The round state is set on every counted tap, also while a transition already runs.
void main_instrucciones::tap_anywhere() {
  if (activado != 1) return;
  g().estado = "carga_pregunta";
  g().ronda = 1;
  g().puntos = 0;
  start_transition(rt(), room_test);
}

// At once, also while the arriving transition clears; but once the tap's transition into
// round 1 darkens, the test is under way and the key is refused like a second transition.
void main_instrucciones::back() {
  if (screen_leaving(rt())) return;
  rt().GoToScreen(room_menu_tests);
}

std::optional<AccessInfo> main_instrucciones::access() const {
  return AccessInfo{"button", app().access_text("start_test"), kWholeScreen};
}

}  // namespace vellaro
