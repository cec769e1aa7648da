#pragma once
// The quiz screens' own objects: controllers, option buttons, selection frames, thermometer.
#include "app/app_context.h"

namespace vellaro {

class main_menu_tests : public AppObject {
  VELLARO_KIND(main_menu_tests)
 public:
  void back() override;
};

class main_instrucciones : public AppObject {
  VELLARO_KIND(main_instrucciones)
 public:
  void back() override;
};

class main_test : public AppObject {
  VELLARO_KIND(main_test)
};

class main_resultado : public AppObject {
  VELLARO_KIND(main_resultado)
 public:
  void back() override;
};

class termometro : public AppObject {
  VELLARO_KIND(termometro)
};

// An option button of the round screen: a picture with its hidden weight and its pulse.
class btn_img_opcion : public AppObject {
 public:
  int valor = 0;
  int bandera = 3;
  int cont_tamanio = 9;

  void create() override;
  nlohmann::json fields() const override {
    return {{"valor", valor}, {"bandera", bandera}, {"cont_tamanio", cont_tamanio}};
  }
};

#define VELLARO_OPTION(n)                        \
  class btn_img_opcion##n : public btn_img_opcion { \
    VELLARO_KIND(btn_img_opcion##n)              \
  };
VELLARO_OPTION(1)
VELLARO_OPTION(2)
VELLARO_OPTION(3)
VELLARO_OPTION(4)
#undef VELLARO_OPTION

// A selection frame; hidden when made.
class selec_img : public AppObject {
 public:
  void create() override {
    sprite = "selec_img";
    visible = false;
  }
};

#define VELLARO_FRAME(n)                   \
  class selec_img##n : public selec_img {  \
    VELLARO_KIND(selec_img##n)             \
  };
VELLARO_FRAME(1)
VELLARO_FRAME(2)
VELLARO_FRAME(3)
VELLARO_FRAME(4)
#undef VELLARO_FRAME

}  // namespace vellaro
