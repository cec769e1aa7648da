#pragma once
// The rate prompt: the test-selection screen's trigger, the window and its Yes and No buttons.
#include "core/app_context.h"

namespace vellaro {

// The marker whose existence means the user once pressed Yes.
inline constexpr const char* kRatedMarker = "ry.dat";

// Runs as the last step of the test-selection screen's entry: opens the prompt on every
// seventh visit while the marker is absent and no interstitial is due, else counts the visit.
void rate_prompt_trigger(Runtime& rt);
// Whether the trigger would open the prompt now, the marker aside (asked of no service).
bool rate_prompt_due(Runtime& rt);
// The prompt's texts as its first frame draws them: the window's panel, dividers and lines,
// then the two buttons' labels.
void draw_rate_prompt_texts(Canvas& c, const AppContext& app, Pen& pen);

// The window: panel, dividers and the two lines. Destroying it closes the prompt.
class ventana_votame : public AppObject {
  VELLARO_KIND(ventana_votame)
 public:
  void create() override;
  void draw_gui(Canvas& c) override;
  void destroy() override;
};

// Yes or No: an invisible button whose touch area is its drawn cell of the window, with its
// label centred on the button's position.
class prompt_button : public AppObject {
 public:
  void create() override;
  void draw_gui(Canvas& c) override;
  std::optional<TouchBox> touch_box() const override { return cell(); }
  // Named by the label it draws.
  std::optional<AccessInfo> access() const override { return AccessInfo{"button", ""}; }

 protected:
  virtual const char* label_key() const = 0;
  virtual const TouchBox& cell() const = 0;
  void close_prompt();
};

// The window's lower band is split at the divider x = 300 into the Yes and the No cell.
class boton_sivota5 : public prompt_button {
  VELLARO_KIND(boton_sivota5)
 public:
  static constexpr const char* kLabel = "txt_yes";
  static constexpr TouchBox kCell{28, 600, 300, 700};
  void press() override;

 protected:
  const char* label_key() const override { return kLabel; }
  const TouchBox& cell() const override { return kCell; }
};

class boton_novota5 : public prompt_button {
  VELLARO_KIND(boton_novota5)
 public:
  static constexpr const char* kLabel = "txt_no";
  static constexpr TouchBox kCell{300, 600, 570, 700};
  void press() override { close_prompt(); }

 protected:
  const char* label_key() const override { return kLabel; }
  const TouchBox& cell() const override { return kCell; }
};

}  // namespace vellaro
