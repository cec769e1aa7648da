#pragma once
// The result screen: the thermometer and the controller that sums the answers and shows the band.
#include <string>

#include "core/app_context.h"

namespace vellaro {

// The result of `test` for `points` as the screen draws it: title, band, rule.
void draw_result_texts(Canvas& c, const AppContext& app, Pen& pen, int test, double points);
// The points the result screen, made now, would count: its entry adds the rounds' slots.
double result_points(const app_globals& g);

class main_resultado : public AppObject {
  VELLARO_KIND(main_resultado)
 public:
  std::string texto;             // the test's title
  std::string texto_resultado1;  // the band's name
  std::string texto_resultado2;  // the band's paragraph
  int activado = 0;

  void create() override;
  void alarm(int n) override;
  void draw_gui(Canvas& c) override;
  void tap_anywhere() override;
  void back() override;
  nlohmann::json fields() const override {
    return {{"texto", texto},
            {"texto_resultado1", texto_resultado1},
            {"texto_resultado2", texto_resultado2},
            {"activado", activado}};
  }
  // The tap rule as a control covering the screen.
  std::optional<AccessInfo> access() const override;

};

// Drawn with the band's picture, which the controller gives it.
class termometro : public AppObject {
  VELLARO_KIND(termometro)
};

}  // namespace vellaro
