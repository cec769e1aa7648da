#pragma once
// The splash screen: a black cover clears, the heart and letters fade in, then the main menu.
#include "core/app_context.h"

namespace vellaro {

class main_portada : public AppObject {
  VELLARO_KIND(main_portada)
 public:
  // Held in whole steps: the cover in hundredths, the two opacities in fortieths.
  int alpha_fade = 100;
  int muestra_texto = 0;
  int texto_fade = 0;
  int texto_fade2 = 0;

  void create() override;
  void alarm(int n) override;
  void draw_gui(Canvas& c) override;
  nlohmann::json fields() const override;
};

class corazon_portada : public AppObject {
  VELLARO_KIND(corazon_portada)
 public:
  void create() override { alpha = 0; }
};

// The title's first letters; read as the app's name once they show.
class letras_portada1 : public AppObject {
  VELLARO_KIND(letras_portada1)
 public:
  std::optional<AccessInfo> access() const override;
};

class letras_portada2 : public AppObject {
  VELLARO_KIND(letras_portada2)
};

// Sets `idioma` from the device language.
void detect_language(Runtime& rt);

}  // namespace vellaro
