#pragma once
// The app-wide record that every handler reads and writes directly.
#include <array>
#include <string>

namespace vellaro {

struct app_globals {
  std::string idioma = "en";
  int num_test = 1;
  int ronda = 1;
  std::string estado = "carga_pregunta";
  double puntos = 0;
  std::array<int, 10> puntos_test{};
  int peso_imagen_select = 0;
  int mostrar_ventana_votar = 0;
};

}  // namespace vellaro
