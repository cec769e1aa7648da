#pragma once
// Input events in GUI units, as a backend or a script delivers them within one frame.
namespace vellaro {

struct InputEvent {
  // `cancel` ends the touch that is down without a release (the window or page lost focus, the
  // browser took the pointer): it is no tap, and the next down starts a new touch.
  enum class Type { down, up, move, back, cancel };
  Type type = Type::down;
  double x = 0, y = 0;
};

}  // namespace vellaro
