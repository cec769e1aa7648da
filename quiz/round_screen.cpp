#include "quiz/round_screen.h"

#include "core/content_ops.h"
#include "core/screens.h"
#include "core/transition.h"
#include "quiz/round_ops.h"

namespace vellaro {

namespace {

std::array<btn_img_opcion*, 4> option_buttons(Runtime& rt) {
  return {rt.first<btn_img_opcion1>(), rt.first<btn_img_opcion2>(), rt.first<btn_img_opcion3>(),
          rt.first<btn_img_opcion4>()};
}

std::array<selec_img*, 4> selection_frames(Runtime& rt) {
  return {rt.first<selec_img1>(), rt.first<selec_img2>(), rt.first<selec_img3>(),
          rt.first<selec_img4>()};
}

// Stops every pulse: the pictures are back at their resting scale in this frame's drawing.
void stop_pulses(Runtime& rt) {
  for (auto* b : option_buttons(rt))
    if (b) b->bandera = 3;
}

void (*const kRondas[4])(Runtime&) = {test1_rondas, test2_rondas, test3_rondas, test4_rondas};

}  // namespace

void main_test::create() {
  Pen& pen = app().pen;
  pen.halign = HAlign::center;
  pen.valign = VAlign::middle;
  texto = app().interface_text("txt_test_title" + std::to_string(g().num_test));
  test_preguntas(app(), g().num_test, texto1);
  if (g().estado == "carga_pregunta") {
    g().estado = "espera";
    if (g().num_test >= 1 && g().num_test <= 4) kRondas[g().num_test - 1](rt());
  }
  announce_round(rt(), g().num_test, g().ronda + 1);  // decoded while this round is played
  txt_ronda = g().ronda;
}

void draw_round_texts(Canvas& c, Pen& pen, const std::string& title, const std::string& question, int ronda) {
  title_style(c, pen, 300, 100, title, "fnt_titulo", 1.1, 4);
  pen.font = "fnt_texto";
  body_style(c, pen, 300, 260, question, 0.6, kShadowDouble, kFaceDouble);
  body_style(c, pen, 300, 940, txt_round_counter(ronda), 0.6, kShadow2, kFace0);
}

void main_test::draw_gui(Canvas& c) {
  header_rule(c);
  draw_round_texts(c, app().pen, texto, texto1, txt_ronda);
}

void main_test::back() {
  if (g().ronda == 1) {
    start_transition(rt(), room_menu_tests);
    return;
  }
  // A pending answer (a check mark still counting) would land in the slot of the round
  // gone back to and raise the round again: the back key waits for it, as touches do.
  if (rt().exists<fade>() || rt().exists<check>()) return;
  g().ronda -= 1;
  g().estado = "carga_pregunta";
  for (auto* f : selection_frames(rt()))
    if (f) f->visible = false;
  stop_pulses(rt());
  start_transition(rt(), room_test);
}

void btn_img_opcion::create() {
  valor = 0;
  xscale = yscale = kRestingScale;
  scale_milli_ = 1670;
  bandera = 3;
  cont_tamanio = 9;
}

void btn_img_opcion::press() {
  if (rt().exists<fade>() || rt().exists<check>()) return;
  auto frames = selection_frames(rt());
  for (auto* f : frames)
    if (f && f->visible) return;
  if (auto* mine = frames[static_cast<size_t>(number() - 1)]) mine->visible = true;
  g().peso_imagen_select = valor;
  bandera = 0;
  set_alarm(0, 1);
}

void btn_img_opcion::alarm(int n) {
  if (n == 0) rt().Make<check>(x + 70, y + 70, -10);
}

void btn_img_opcion::draw_gui(Canvas&) {
  if (bandera == 3) {
    scale_milli_ = 1670;
  } else {
    if (bandera == 0) {
      cont_tamanio -= 1;
      if (cont_tamanio < -8) bandera = 1;
    } else if (bandera == 1) {
      cont_tamanio += 1;
      if (cont_tamanio > 8) bandera = 3;
    }
    scale_milli_ += cont_tamanio;
  }
  xscale = yscale = scale_milli_ / 1000.0;
}

void check::create() {
  sprite = "check";
  scale_centi_ = 1;
  xscale = yscale = 0.01;
  set_alarm(0, 30);
}

void check::step() {
  if (scale_centi_ < 90) {
    scale_centi_ += 15;
    xscale = yscale = scale_centi_ / 100.0;
  }
}

// A screen that is leaving (the back key in round 1, the back/exit button) takes its pending
// answer with it: nothing is recorded and the round stays as it was.
void check::alarm(int n) {
  if (n != 0) return;
  if (screen_leaving(rt())) {
    stop_pulses(rt());
    return;
  }
  app_globals& gl = g();
  if (gl.ronda >= 1 && gl.ronda <= 10) gl.puntos_test[static_cast<size_t>(gl.ronda - 1)] = gl.peso_imagen_select;
  gl.estado = "carga_pregunta";
  gl.ronda += 1;
  stop_pulses(rt());
  start_transition(rt(), gl.ronda == 11 ? room_resultado : room_test);
}

std::optional<AccessInfo> btn_img_opcion::access() const {
  // Every option picture is described (the table is checked whole at start); a button that has
  // no round applied yet shows no picture and is no control.
  const std::string* description = sprite ? app().data.descriptions.text(*sprite, g().idioma) : nullptr;
  if (!description) return std::nullopt;
  return AccessInfo{"button", *description, std::nullopt, number()};
}

}  // namespace vellaro
