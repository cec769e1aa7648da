#pragma once
// The floating heart: rises, fades after 700 units, and is drawn twice (image and GUI layer).
#include "core/app_context.h"

namespace vellaro {

class minicorazon : public AppObject {
  VELLARO_KIND(minicorazon)
 public:
  double tamanio = 0;
  double posi_ini_y = 0;
  int opacity_h = 60;  // opacity in hundredths, so the fade is exact

  void create() override;
  void step() override;
  void draw_gui(Canvas& c) override;
  nlohmann::json fields() const override;
};

// One heart of an emitter: made at (x, y) at depth -10, then set moving upward at speed 3.
minicorazon* emit_heart(Runtime& rt, double x, double y);
// One heart from just below the bottom edge, between x 160 and 450.
minicorazon* emit_heart_from_bottom(Runtime& rt);

}  // namespace vellaro
