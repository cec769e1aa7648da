#pragma once
// Input events in GUI units, as a backend or a script delivers them within one frame.
namespace vellaro {

// A key of keyboard play: moves the focus among the screen's controls or acts on one. It never
// reaches the app: the frame loop turns acting into a tap at the control's centre.
enum class PlayKey { next, previous, activate, choose1, choose2, choose3, choose4 };

struct InputEvent {
  // `cancel` ends the touch that is down without a release (the window or page lost focus, the
  // browser took the pointer): it is no tap, and the next down starts a new touch.
  enum class Type { down, up, move, back, cancel, key };
  Type type = Type::down;
  double x = 0, y = 0;
  PlayKey key = PlayKey::next;  // for `key`
};

}  // namespace vellaro
