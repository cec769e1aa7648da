#pragma once
// Turns SDL's window events into the app's input: one primary touch (the left mouse button or the
// first finger down), the back keys, and the window's own controls. A touch whose release cannot
// come (the window loses focus, is hidden or minimised; the page reports a cancelled pointer) is
// cancelled, so the next touch is taken afresh.
#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/input.h"

namespace vellaro::sdl {

class InputTranslator {
 public:
  enum class Action { none, quit, toggle_fullscreen };

  // Appends what `e` means to the app to `out`; `renderer` maps finger positions (fractions of
  // the window) through the letterbox into GUI units.
  Action Translate(const SDL_Event& e, SDL_Renderer* renderer, SDL_Window* window,
                   std::vector<InputEvent>* out);

  // Queues an event that cancels the touch that is down, behind the events already queued (the
  // page calls this for a cancelled pointer, before SDL queues that pointer's release).
  static void PushCancel();

 private:
  void Cancel(std::vector<InputEvent>* out);

  bool mouse_down_ = false;
  std::optional<SDL_FingerID> finger_;  // the finger that is the primary touch
};

}  // namespace vellaro::sdl
