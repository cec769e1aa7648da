#include "quiz/result_screen.h"

#include "ads/options_overlay.h"
#include "core/content_ops.h"
#include "core/screens.h"
#include "core/transition.h"
#include "decor/minicorazon.h"
#include "menu/menu_buttons.h"

namespace vellaro {

namespace {
// Where the hearts rise from, by band: the level of the thermometer.
constexpr double kHeartX = 73;
constexpr double kHeartY[4] = {786, 656, 537, 371};
}  // namespace

void main_resultado::create() {
  texto = texto_resultado1 = texto_resultado2 = "";
  activado = 0;
  set_alarm(1, 30);
  set_alarm(0, 1);
  g().puntos = result_points(g());
  if (auto* t = rt().first<termometro>())
    t->sprite = "spr_termo_" + std::to_string(result_band(g().puntos));
  tell_options_texts(rt(), {kTextsAheadWait, 0});  // the overlay its options button opens
}

void main_resultado::alarm(int n) {
  if (n == 0) {
    Random& rnd = pf().random;
    const double py = kHeartY[result_band(g().puntos) - 1];
    double hx = kHeartX + rnd.Whole(1, 10);
    double hy = py + rnd.Whole(1, 10);
    emit_heart(rt(), hx, hy);
    set_alarm(0, rnd.Real(10, 35));
  } else if (n == 1) {
    activado = 1;
  }
}

namespace {
void draw_texts(Canvas& c, Pen& pen, const std::string& title, const std::string& band, const std::string& text) {
  title_style(c, pen, 300, 100, title, "fnt_titulo", 1.1, 4);
  // Left and top stay in force after this screen's drawing, until a tap or the back key.
  pen.font = "fnt_texto";
  pen.halign = HAlign::left;
  pen.valign = VAlign::top;
  body_style(c, pen, {{120, 220, band}, {120, 290, text}}, 0.6, kShadowDouble, kFaceDouble);
  header_rule(c);
}
}  // namespace

double result_points(const app_globals& g) {
  double points = g.puntos;
  for (int slot : g.puntos_test) points += slot;
  return points;
}

void draw_result_texts(Canvas& c, const AppContext& app, Pen& pen, int test, double points) {
  std::string title, band, text;
  test_resultados(app, test, points, title, band, text);
  draw_texts(c, pen, title, band, text);
}

void main_resultado::draw_gui(Canvas& c) {
  test_resultados(app(), g().num_test, texto, texto_resultado1, texto_resultado2);
  draw_texts(c, app().pen, texto, texto_resultado1, texto_resultado2);
}

namespace {
void centre(Pen& pen) {
  pen.halign = HAlign::center;
  pen.valign = VAlign::middle;
}
}  // namespace

void main_resultado::tap_anywhere() {
  centre(app().pen);
  if (activado != 1) return;
  if (rt().PositionMeeting<boton_menu>(rt().touch_x(), rt().touch_y())) return;
  start_transition(rt(), room_menu_tests);
}

// At once, also while the arriving transition clears; refused while the tap's transition to
// the test selection darkens, which arrives there by itself (one arrival, counted once).
void main_resultado::back() {
  centre(app().pen);
  if (screen_leaving(rt())) return;
  rt().GoToScreen(room_menu_tests);
}

std::optional<AccessInfo> main_resultado::access() const {
  return AccessInfo{"button", app().access_text("other_test"), kWholeScreen};
}

}  // namespace vellaro
