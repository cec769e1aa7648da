#pragma once
// F11 full screen for the desktop window. With a window manager the window asks it for full
// screen. A bare X server (no window manager) never carries that request out although SDL then
// reports the window as display-sized, so the picture would be scaled for a screen the window
// does not cover: there the window is moved and sized over the display by itself instead.
#include <SDL.h>

namespace vellaro::sdl {

class FullScreen {
 public:
  // Switches `window` between full screen and its size before.
  void Toggle(SDL_Window* window);
  bool on() const { return on_; }

 private:
  bool on_ = false;
  bool by_hand_ = false;  // covering the display ourselves (no window manager)
  SDL_Rect before_{};     // the window's place before
};

// Whether a window manager runs for `window`'s display (only X11 can lack one; others: true).
bool HasWindowManager(SDL_Window* window);
// The size of `window` in pixels as the display server has it (X11: asked of the server), or
// SDL's own idea of it elsewhere.
void RealWindowSize(SDL_Window* window, int* w, int* h);

}  // namespace vellaro::sdl
