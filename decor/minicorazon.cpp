/*
 * Makes small hearts that rise from where they start, fade and destroy themselves, with helpers
 * that launch them in a slightly random direction.
 */
#include "decor/minicorazon.h"

#include <algorithm>

namespace vellaro {

void minicorazon::create() {
  sprite = "minicorazon";
  tamanio = pf().random.Real(1, 100);
  xscale = yscale = tamanio < 51 ? 0.15 : 0.1;
  posi_ini_y = y;
  opacity_h = 60;
  alpha = 0.6;
  depth = -100;
}

void minicorazon::step() {
  // Opacity starts at 60 and loses 1 a step beyond this height, so the fade takes 61 steps: at 0
  // the heart is invisible, and at -1 it is destroyed.
  if (posi_ini_y - y > 700) {
    opacity_h -= 1;
    alpha = opacity_h / 100.0;
  }
  if (opacity_h < 0) rt().Destroy(this);
}

void minicorazon::draw_gui(Canvas& c) {
  c.Sprite(*sprite, x, y, xscale, yscale, std::clamp(alpha, 0.0, 1.0));
}

nlohmann::json minicorazon::fields() const {
  return {{"tamanio", tamanio}, {"posi_ini_y", posi_ini_y}};
}

minicorazon* emit_heart(Runtime& rt, double x, double y) {
  auto* h = rt.Make<minicorazon>(x, y, -10);
  h->direction = rt.platform().random.Whole(70, 110);
  h->speed = 3;
  return h;
}

minicorazon* emit_heart_from_bottom(Runtime& rt) {
  Random& rnd = rt.platform().random;
  double hx = 150 + rnd.Whole(10, 300);
  double hy = 1080 + rnd.Whole(1, 40);
  return emit_heart(rt, hx, hy);
}

}  // namespace vellaro
