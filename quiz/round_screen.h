#pragma once
// The round screen: its controller, the four option buttons, their selection frames and the
// check mark that records the answer.
#include <string>

#include "core/app_context.h"

namespace vellaro {

// The round screen's texts, one after another: the test's title, the question, the counter.
void draw_round_texts(Canvas& c, Pen& pen, const std::string& title, const std::string& question, int ronda);

class main_test : public AppObject {
  VELLARO_KIND(main_test)
 public:
  std::string texto;   // the test's title
  std::string texto1;  // the round's question
  int txt_ronda = 0;   // the round the counter shows

  void create() override;
  void draw_gui(Canvas& c) override;
  void back() override;
  nlohmann::json fields() const override {
    return {{"texto", texto}, {"texto1", texto1}, {"txt_ronda", txt_ronda}};
  }
};

// An option button: a picture with its hidden weight, chosen by a press, and its pulse.
class btn_img_opcion : public AppObject {
 public:
  int valor = 0;
  int bandera = 3;  // pulse phase: 0 falling counter, 1 rising, 3 idle
  int cont_tamanio = 9;

  void create() override;
  void press() override;
  void alarm(int n) override;
  void draw_gui(Canvas& c) override;
  nlohmann::json fields() const override {
    return {{"valor", valor}, {"bandera", bandera}, {"cont_tamanio", cont_tamanio}};
  }
  // 1 to 4: which button this is, and so which selection frame is its own.
  virtual int number() const = 0;
  // The scale an option picture rests at (and is announced at, see announce_round).
  static constexpr double kRestingScale = 1.67;
  // Named by its picture's description; the digit of its number chooses it.
  std::optional<AccessInfo> access() const override;

 private:
  // The scale in thousandths, so the pulse's values are exact.
  int scale_milli_ = 1670;
};

// A selection frame: shown over its option button once that button is chosen.
class selec_img : public AppObject {
 public:
  void create() override {
    sprite = "selec_img";
    visible = false;
  }
};

#define VELLARO_OPTION(n)                              \
  class btn_img_opcion##n : public btn_img_opcion {    \
    VELLARO_KIND(btn_img_opcion##n)                    \
   public:                                             \
    int number() const override { return n; }          \
  };                                                   \
  class selec_img##n : public selec_img {              \
    VELLARO_KIND(selec_img##n)                         \
  };
VELLARO_OPTION(1)
VELLARO_OPTION(2)
VELLARO_OPTION(3)
VELLARO_OPTION(4)
#undef VELLARO_OPTION

// The check mark: grows beside the chosen picture, then records the answer and moves on.
class check : public AppObject {
  VELLARO_KIND(check)
 public:
  void create() override;
  void step() override;
  void alarm(int n) override;

 private:
  int scale_centi_ = 1;  // the scale in hundredths
};

}  // namespace vellaro
