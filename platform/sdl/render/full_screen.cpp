/*
 * Puts the window over the whole display and back again, by SDL's own full screen or by hand,
 * depending on whether a window manager answers on the X server. Toggle makes that choice on the
 * way in and keeps it in by_hand_, so the way out undoes the same steps even if a window manager
 * has started or gone since. The X queries get their handles from X11Of, and where it returns
 * false the code falls back on SDL's view.
 */
#include "platform/sdl/render/full_screen.h"

#include <SDL_syswm.h>

namespace vellaro::sdl {

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
// The X display and window behind `window`, when it is an X11 window.
bool X11Of(SDL_Window* window, Display** display, Window* xwindow) {
  SDL_SysWMinfo info;
  // SDL reads the version to learn which layout of the struct the caller was built with, so it is
  // set before the call.
  SDL_VERSION(&info.version);
  // A build with X11 support can still run on another driver, and the x11 member holds nothing
  // usable then.
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *xwindow = info.info.x11.window;
  return true;
}
#endif

}  // namespace

bool HasWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window xwindow = 0;
  if (!X11Of(window, &display, &xwindow)) return true;
  // A conforming window manager names its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The atom is looked up without creating it, so None means no client on this server has ever
  // named it.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        XA_WINDOW, &type, &format, &items, &after, &data);
  const bool found = status == Success && type == XA_WINDOW && items == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

void RealWindowSize(SDL_Window* window, int* w, int* h) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window xwindow = 0;
  XWindowAttributes attributes;
  if (X11Of(window, &display, &xwindow) && XGetWindowAttributes(display, xwindow, &attributes)) {
    *w = attributes.width;
    *h = attributes.height;
    return;
  }
#endif
  SDL_GetWindowSizeInPixels(window, w, h);
}

void FullScreen::Toggle(SDL_Window* window) {
  if (!on_) {
    by_hand_ = !HasWindowManager(window);
    if (by_hand_) {
      SDL_GetWindowPosition(window, &before_.x, &before_.y);
      SDL_GetWindowSize(window, &before_.w, &before_.h);
      SDL_Rect display;
      // On failure the window is still untouched and on_ still false, so the next Toggle starts
      // afresh.
      if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
      SDL_SetWindowBordered(window, SDL_FALSE);
      SDL_SetWindowPosition(window, display.x, display.y);
      SDL_SetWindowSize(window, display.w, display.h);
    } else {
      SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    on_ = true;
    return;
  }
  if (by_hand_) {
    SDL_SetWindowSize(window, before_.w, before_.h);
    SDL_SetWindowPosition(window, before_.x, before_.y);
    SDL_SetWindowBordered(window, SDL_TRUE);
  } else {
    SDL_SetWindowFullscreen(window, 0);
  }
  on_ = false;
}

}  // namespace vellaro::sdl
