#pragma once
// The instructions screen's controller: the test's title and instructions over rising hearts.
#include <string>

#include "core/app_context.h"

namespace vellaro {

// The instructions of `test` as the screen draws them: rule, title, text.
void draw_instructions_texts(Canvas& c, const AppContext& app, Pen& pen, int test);

class main_instrucciones : public AppObject {
  VELLARO_KIND(main_instrucciones)
 public:
  std::string texto;   // the test's title
  std::string texto1;  // its instruction text
  int activado = 0;

  void create() override;
  void alarm(int n) override;
  void draw_gui(Canvas& c) override;
  void tap_anywhere() override;
  void back() override;
  nlohmann::json fields() const override {
    return {{"texto", texto}, {"texto1", texto1}, {"activado", activado}};
  }
  // The tap rule as a control covering the screen.
  std::optional<AccessInfo> access() const override;

};

}  // namespace vellaro
