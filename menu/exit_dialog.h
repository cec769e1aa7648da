#pragma once
// The exit dialog's objects: two promotion links to sibling apps and the exit button.
#include "core/app_context.h"

namespace vellaro {

class link_app_promo : public AppObject {
 public:
  int bandera = 0;
  int cont_tamanio = 0;

  void create() override;
  void step() override;
  void press() override;
  nlohmann::json fields() const override {
    return {{"bandera", bandera}, {"cont_tamanio", cont_tamanio}};
  }

 protected:
  virtual std::string package() const = 0;
};

class link_app_promo1 : public link_app_promo {
  VELLARO_KIND(link_app_promo1)
 protected:
  std::string package() const override;
};

class link_app_promo2 : public link_app_promo {
  VELLARO_KIND(link_app_promo2)
 protected:
  std::string package() const override;
};

class btn_no_app : public AppObject {
  VELLARO_KIND(btn_no_app)
 public:
  void create() override;
  void press() override;
  void draw_gui(Canvas& c) override;
};

}  // namespace vellaro
