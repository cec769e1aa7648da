/*
 * Turns one row of the round table into what the round screen shows. main_test's create applies
 * the current round through one of the four wrappers at the end, then announces the next one, so
 * its pictures and texts can be prepared while the player answers. Applying and announcing both
 * build picture names with option_picture, so the names told ahead are the ones the buttons later
 * get.
 */
#include "quiz/round_ops.h"

#include "core/app_context.h"
#include "core/content_ops.h"
#include "core/transition.h"
#include "platform/text_recorder.h"
#include "quiz/round_screen.h"

namespace vellaro {

void apply_round(Runtime& rt, int test, int ronda) {
  const Row* row = app_of(rt).data.rounds.row(test, ronda);
  if (row == nullptr) return;
  btn_img_opcion* buttons[] = {rt.first<btn_img_opcion1>(), rt.first<btn_img_opcion2>(),
                               rt.first<btn_img_opcion3>(), rt.first<btn_img_opcion4>()};
  for (size_t n = 0; n < 4; ++n) {
    if (buttons[n] == nullptr) continue;
    buttons[n]->sprite = option_picture(test, (*row)[n].picture);
    buttons[n]->valor = (*row)[n].weight;
  }
}

void announce_round(Runtime& rt, int test, int ronda) {
  const Row* row = app_of(rt).data.rounds.row(test, ronda);
  // Round 10 announces round 11, which has no row, so the last round stops here and tells nothing.
  if (row == nullptr) return;
  std::vector<std::string> names;
  for (const Cell& cell : *row) names.push_back(option_picture(test, cell.picture));
  rt.platform().images.Upcoming(names, btn_img_opcion::kRestingScale);

  TextRecorder next;
  record_round_texts(rt, next, test, ronda);
  // Composed from the announcing screen's twelfth frame on: its own first frames come first.
  TellRuns(rt.platform().canvas, next, {kTextsAheadWait, 0});
}

void record_round_texts(Runtime& rt, Canvas& c, int test, int ronda) {
  AppContext& app = app_of(rt);
  // A copy, so the alignment and font set while recording do not leak into the pen the current
  // screen draws with.
  Pen pen = app.pen;
  pen.halign = HAlign::center;  // as main_test's create sets it
  pen.valign = VAlign::middle;
  draw_round_texts(c, pen, app.interface_text("txt_test_title" + std::to_string(test)),
                   round_question(app, test, ronda), ronda);
}

void test1_rondas(Runtime& rt) { apply_round(rt, 1, app_of(rt).globals.ronda); }
void test2_rondas(Runtime& rt) { apply_round(rt, 2, app_of(rt).globals.ronda); }
void test3_rondas(Runtime& rt) { apply_round(rt, 3, app_of(rt).globals.ronda); }
void test4_rondas(Runtime& rt) { apply_round(rt, 4, app_of(rt).globals.ronda); }

}  // namespace vellaro
