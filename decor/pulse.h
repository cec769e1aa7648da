#pragma once
// Gentle pulses: the heart at the top of a screen and the exit dialog's promotion links.
#include "core/app_context.h"

namespace vellaro {

// One pulse step in whole units of `step`: phase 0 rises until above `limit`, phase 1 falls
// until below -limit; the scale grows by the counter in thousandths.
void pulse_step(Object& o, int& bandera, int& counter, int step, int limit, int units_per_thousandth);

class corazon_arriba : public AppObject {
  VELLARO_KIND(corazon_arriba)
 public:
  int bandera = 0;
  int cont_tenths = 0;  // cont_tamanio in tenths

  void create() override;
  void draw_gui(Canvas& c) override;
  nlohmann::json fields() const override;
};

}  // namespace vellaro
