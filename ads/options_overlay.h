#pragma once
// The options overlay: rate the app, the maker's other apps and sharing, over a suspended screen.
#include "core/app_context.h"

namespace vellaro {

// Hides the banner, suspends everything but the ad manager and makes the three buttons.
void open_options_overlay(Runtime& rt);
// Tells the overlay's texts ahead, as its first frame draws them (the three labels, one run).
void tell_options_texts(Runtime& rt, TextsDue due);

// One of the three buttons: an invisible touch area 1.2 times as wide as its picture, a label
// and an action that every touch on it performs, armed or not.
class overlay_button : public AppObject {
 public:
  void create() override;
  void draw_gui(Canvas& c) override;
  void press() final { act(); }
  // Named by the label it draws.
  std::optional<AccessInfo> access() const override { return AccessInfo{"button", ""}; }

 protected:
  virtual const char* label_key() const = 0;
  virtual void act() = 0;
};

// Rate us; also carries the overlay's closing rules and arms them after five frames.
class menu_votar : public overlay_button {
  VELLARO_KIND(menu_votar)
 public:
  static constexpr const char* kLabel = "txt_rate_us";
  int activado = 0;

  void create() override;
  void alarm(int n) override;
  void press_anywhere() override;
  void back() override;
  void destroy() override;
  nlohmann::json fields() const override { return {{"activado", activado}}; }

 protected:
  const char* label_key() const override { return kLabel; }
  void act() override;
};

class menu_mastests : public overlay_button {
  VELLARO_KIND(menu_mastests)
 public:
  static constexpr const char* kLabel = "txt_more_apps";

 protected:
  const char* label_key() const override { return kLabel; }
  void act() override;
};

class menu_compartir : public overlay_button {
  VELLARO_KIND(menu_compartir)
 public:
  static constexpr const char* kLabel = "txt_share_app";

 protected:
  const char* label_key() const override { return kLabel; }
  void act() override;
};

}  // namespace vellaro
