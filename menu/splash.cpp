#include "menu/splash.h"

#include "core/screens.h"
#include "core/transition.h"
#include "data/languages.h"

namespace vellaro {

void detect_language(Runtime& rt) {
  app_of(rt).globals.idioma = language_for(rt.platform().phone.OsLanguage());
  rt.platform().canvas.SetTextLanguage(app_of(rt).globals.idioma);  // every text is shaped in it
}

void main_portada::create() {
  pf().display.SetAppCanvas(false);
  g().mostrar_ventana_votar = 0;
  detect_language(rt());
  alpha_fade = 100;
  muestra_texto = 0;
  texto_fade = 0;
  texto_fade2 = 0;
  set_alarm(0, 23);
}

void main_portada::alarm(int n) {
  switch (n) {
    case 0:
      // The splash lasts seconds: the main menu's texts are prepared a little each frame from
      // here (the content is read beside the first frames; the page opens its fonts after them).
      rt().TellScreenTexts(room_menu, {0, 0});
      muestra_texto = 1;
      pf().audio.PlaySound("snd_portada_intro", 10, false);
      set_alarm(2, 25);
      set_alarm(1, 70);
      break;
    case 2: muestra_texto = 2; break;
    case 1: start_transition(rt(), room_menu); break;
    default: break;
  }
}

void main_portada::draw_gui(Canvas& c) {
  if (alpha_fade > 0) {
    c.Rect(0, 0, 600, 1080, kBlack, alpha_fade / 100.0);
    alpha_fade -= 3;
  }
  if (muestra_texto == 1 || muestra_texto == 2) {
    texto_fade += 1;
    for (auto* o : rt().all<letras_portada1>()) o->alpha = texto_fade / 40.0;
    for (auto* o : rt().all<corazon_portada>()) o->alpha = texto_fade / 40.0;
  }
  if (muestra_texto == 2) {
    texto_fade2 += 1;
    for (auto* o : rt().all<letras_portada2>()) o->alpha = texto_fade2 / 40.0;
  }
}

nlohmann::json main_portada::fields() const {
  return {{"alpha_fade", alpha_fade / 100.0},
          {"muestra_texto", muestra_texto},
          {"texto_fade", texto_fade / 40.0},
          {"texto_fade2", texto_fade2 / 40.0}};
}

std::optional<AccessInfo> letras_portada1::access() const {
  if (alpha <= 0) return std::nullopt;
  std::string name;
  for (const char* key : {"txt_title_word1", "txt_title_word2", "txt_title_word3"}) name += app().interface_text(key);
  return AccessInfo{"img", name};
}

}  // namespace vellaro
