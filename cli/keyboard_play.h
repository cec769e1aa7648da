#pragma once
// Playing by keyboard over the screen as assistive technology sees it: Tab and Shift+Tab move a
// focus among the controls, Enter and Space act on the focused one, 1 to 4 on the picture of
// that number; acting is a tap at the control's centre, so every rule of the runtime holds.
// The focus shows as a ring around the control.
#include <optional>
#include <string>
#include <utility>

#include "platform/access.h"
#include "platform/canvas.h"
#include "platform/input.h"

namespace vellaro::cli {

class KeyboardPlay {
 public:
  // The screen as it was last drawn. The focus stays on its control while that control is
  // there (by role and name, as boxes move with a pulse); a new screen starts without focus.
  void Show(const AccessView& view);
  // What `key` does: the point to tap, if it acts on something.
  std::optional<std::pair<double, double>> Key(PlayKey key);
  // The focused control, if any.
  const AccessItem* focused() const;
  // Draws the focus ring around the focused control.
  void DrawRing(Canvas& c) const;

 private:
  AccessView view_;
  std::optional<size_t> focus_;
};

}  // namespace vellaro::cli
