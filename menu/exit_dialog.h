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
  std::optional<AccessInfo> access() const override {
    return AccessInfo{"link", app().access_text(access_key())};
  }

 protected:
  virtual std::string package() const = 0;
  virtual const char* access_key() const = 0;
};

class link_app_promo1 : public link_app_promo {
  VELLARO_KIND(link_app_promo1)
 protected:
  std::string package() const override;
  const char* access_key() const override { return "app_link1"; }
};

class link_app_promo2 : public link_app_promo {
  VELLARO_KIND(link_app_promo2)
 protected:
  std::string package() const override;
  const char* access_key() const override { return "app_link2"; }
};

// The exit button's label, for the button at (x, y).
void draw_exit_label(Canvas& c, const AppContext& app, Pen& pen, double x, double y);

class btn_no_app : public AppObject {
  VELLARO_KIND(btn_no_app)
 public:
  void create() override;
  void press() override;
  void draw_gui(Canvas& c) override;
  // Named by the label it draws.
  std::optional<AccessInfo> access() const override { return AccessInfo{"button", ""}; }
};

}  // namespace vellaro
