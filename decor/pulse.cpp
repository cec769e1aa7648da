#include "decor/pulse.h"

namespace vellaro {

void pulse_step(Object& o, int& bandera, int& counter, int step, int limit,
                int units_per_thousandth) {
  // The phases are exclusive: the frame that turns the phase does not also move back.
  if (bandera == 0) {
    counter += step;
    if (counter > limit) bandera = 1;
  } else if (bandera == 1) {
    counter -= step;
    if (counter < -limit) bandera = 0;
  }
  double add = counter / (1000.0 * units_per_thousandth);
  o.xscale += add;
  o.yscale += add;
}

void corazon_arriba::create() {
  sprite = "corazon_arriba";
  bandera = 0;
  cont_tenths = 0;
}

void corazon_arriba::draw_gui(Canvas&) { pulse_step(*this, bandera, cont_tenths, 7, 70, 10); }

nlohmann::json corazon_arriba::fields() const {
  return {{"bandera", bandera}, {"cont_tamanio", cont_tenths / 10.0}};
}

}  // namespace vellaro
