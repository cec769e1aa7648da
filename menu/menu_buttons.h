#pragma once
// The back/exit button and the options icon that several screens hold.
#include "core/app_context.h"

namespace vellaro {

class btn_volver_salir : public AppObject {
  VELLARO_KIND(btn_volver_salir)
 public:
  void create() override { sprite = "btn_volver_salir"; }
  void press() override;
  std::optional<AccessInfo> access() const override;
};

// The options icon: a press opens the options overlay.
class boton_menu : public AppObject {
  VELLARO_KIND(boton_menu)
 public:
  void create() override { sprite = "boton_menu"; }
  void press() override;
  void draw_gui(Canvas& c) override;
  std::optional<AccessInfo> access() const override;
};

}  // namespace vellaro
