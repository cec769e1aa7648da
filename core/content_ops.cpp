/*
 * Copies one test's texts in the current language into strings the caller owns. Titles come from
 * the interface table, while instructions, questions and result bands come from the test content.
 */
#include "core/content_ops.h"

namespace vellaro {

namespace {
std::string title_key(int test) { return "txt_test_title" + std::to_string(test); }
}  // namespace

void test_instrucciones(const AppContext& app, int test, std::string& texto, std::string& texto1) {
  texto = app.interface_text(title_key(test));
  texto1 = app.data.content.get(test, app.globals.idioma).instructions;
}

std::string round_question(const AppContext& app, int test, int ronda) {
  if (ronda < 1 || ronda > 10) return {};
  // The guard above keeps the index in 0 to 9: round 10 reads index 9.
  return app.data.content.get(test, app.globals.idioma).questions[static_cast<size_t>(ronda - 1)];
}

std::string test_preguntas(const AppContext& app, int test, std::string& texto1) {
  int r = app.globals.ronda;
  // Leaves the caller's last question standing, where round_question would return an empty one.
  if (r < 1 || r > 10) return texto1;
  texto1 = round_question(app, test, r);
  return texto1;
}

void test_resultados(const AppContext& app, int test, std::string& texto,
                     std::string& texto_resultado1, std::string& texto_resultado2) {
  test_resultados(app, test, app.globals.puntos, texto, texto_resultado1, texto_resultado2);
}

void test_resultados(const AppContext& app, int test, double points, std::string& texto,
                     std::string& texto_resultado1, std::string& texto_resultado2) {
  const TestTexts& t = app.data.content.get(test, app.globals.idioma);
  // Bands count from 1, so band 1 reads index 0; a band of 0 would wrap to a huge index.
  size_t band = static_cast<size_t>(result_band(points) - 1);
  texto = app.interface_text(title_key(test));
  texto_resultado1 = t.band_names[band];
  texto_resultado2 = t.band_paragraphs[band];
}

}  // namespace vellaro
