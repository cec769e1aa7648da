#include "quiz/test_selection.h"

#include "ads/rate_prompt.h"
#include "core/screens.h"
#include "core/transition.h"

namespace vellaro {

namespace {
constexpr double kButtonX = 300, kButtonY[4] = {330, 500, 670, 840};

std::string button_label(const AppContext& app, int n) { return app.interface_text("txt_menu_test" + std::to_string(n)); }

void draw_title(Canvas& c, const AppContext& app, Pen& pen) {
  pen.halign = HAlign::center;
  pen.valign = VAlign::middle;
  header_rule(c);
  title_style(c, pen, 300, 100, app.interface_text("txt_select_test"), "fnt_titulo", 1.1, 4);
}

void draw_label(Canvas& c, Pen& pen, double x, double y, const std::string& texto) {
  pen.font = "fnt_texto";
  pen.color = kBlack;
  plain_text(c, pen, x, y, texto, 0.7);
}
}  // namespace

void draw_test_selection_texts(Canvas& c, const AppContext& app, Pen& pen) {
  draw_title(c, app, pen);
  for (int n = 1; n <= 4; ++n) draw_label(c, pen, kButtonX, kButtonY[n - 1], button_label(app, n));
}

void main_menu_tests::create() {
  pf().ads.BannerShow();
  for (int n = 1; n <= 4; ++n) {
    auto* b = rt().Make<boton_chico>(kButtonX, kButtonY[n - 1], -10);
    b->sprite = "spr_menu" + std::to_string(n);
    b->test_num = n;
    b->texto = button_label(app(), n);
  }
  // Last, so that a prompt it opens suspends the buttons with everything else.
  rate_prompt_trigger(rt());
}

void main_menu_tests::draw_gui(Canvas& c) { draw_title(c, app(), app().pen); }

void main_menu_tests::back() { start_transition(rt(), room_menu); }

void boton_chico::create() {
  texto = "";
  test_num = 0;
}

// The test is recorded even when a transition already runs: the last button touched
// before the switch decides.
void boton_chico::press() {
  g().num_test = test_num;  // first: the transition tells the instructions of this test ahead
  start_transition(rt(), room_instrucciones);
}

void boton_chico::draw_gui(Canvas& c) { draw_label(c, app().pen, x, y, texto); }

}  // namespace vellaro
