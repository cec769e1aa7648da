/*
 * Reduces SDL's mouse, finger, key and window events to the app's own input. Translate is the
 * entry point: it appends events to the caller's vector, and returns an Action for quitting and
 * full screen. The fields mouse_down_ and finger_ form one touch state: a press is taken only when
 * both are clear, so at most one is set, and moves and releases count only for the pointer that
 * owns the touch. Cancel clears both, on a window event or on the event PushCancel queues.
 */
#include "platform/sdl/desktop/input_translator.h"

namespace vellaro::sdl {
namespace {

InputEvent Event(InputEvent::Type type, double x, double y) { return InputEvent{type, x, y}; }

// SDL's number for the cancel event, registered on first use.
Uint32 CancelType() {
  // The static keeps one registration for the whole run, so PushCancel and Translate use the same
  // number. If SDL has no number left, the (Uint32)-1 it returns is kept too, and PushCancel then
  // queues nothing.
  static const Uint32 type = SDL_RegisterEvents(1);
  return type;
}

// Keyboard play: Tab and Shift+Tab move the focus, Enter and Space act, 1 to 4 choose a picture.
std::optional<PlayKey> PlayKeyOf(const SDL_Keysym& k) {
  switch (k.sym) {
    case SDLK_TAB: return (k.mod & KMOD_SHIFT) ? PlayKey::previous : PlayKey::next;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE: return PlayKey::activate;
    case SDLK_1: case SDLK_KP_1: return PlayKey::choose1;
    case SDLK_2: case SDLK_KP_2: return PlayKey::choose2;
    case SDLK_3: case SDLK_KP_3: return PlayKey::choose3;
    case SDLK_4: case SDLK_KP_4: return PlayKey::choose4;
    default: return std::nullopt;
  }
}

}  // namespace

void InputTranslator::PushCancel() {
  if (CancelType() == static_cast<Uint32>(-1)) return;
  SDL_Event e{};
  e.type = CancelType();
  SDL_PushEvent(&e);
}

void InputTranslator::Cancel(std::vector<InputEvent>* out) {
  // With no touch down nothing is sent, so a focus loss followed by a minimise gives one cancel,
  // not two.
  if (!mouse_down_ && !finger_) return;
  mouse_down_ = false;
  finger_.reset();
  out->push_back(Event(InputEvent::Type::cancel, 0, 0));
}

InputTranslator::Action InputTranslator::Translate(const SDL_Event& e, SDL_Renderer* renderer,
                                                   SDL_Window* window, std::vector<InputEvent>* out) {
  using T = InputEvent::Type;
  // Finger positions are fractions of the window: in a window 800 wide, 0.25 becomes window x 200,
  // which the renderer then maps to GUI units.
  auto finger_pos = [&](float fx, float fy, float* x, float* y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_RenderWindowToLogical(renderer, static_cast<int>(fx * w), static_cast<int>(fy * h), x, y);
  };
  // This number is known only at run time, so it cannot be a case label in the switch.
  if (e.type == CancelType()) {
    Cancel(out);
    return Action::none;
  }
  switch (e.type) {
    case SDL_QUIT:
      return Action::quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        Cancel(out);
      break;
    case SDL_KEYDOWN:
      // A held key sends repeats; only the first press counts, so holding Escape goes back once.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_BACKSPACE || e.key.keysym.sym == SDLK_ESCAPE ||
          e.key.keysym.sym == SDLK_AC_BACK) {
        out->push_back(Event(T::back, 0, 0));
      } else if (e.key.keysym.sym == SDLK_F11) {
        return Action::toggle_fullscreen;
      } else if (const auto key = PlayKeyOf(e.key.keysym)) {
        InputEvent ev = Event(T::key, 0, 0);
        ev.key = *key;
        out->push_back(ev);
      }
      break;
    // Mouse positions already arrive in GUI units: the renderer's logical size converts them.
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also make mouse events out of touches, marked SDL_TOUCH_MOUSEID; taken here, they
      // would compete with the finger events for the same touch.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (mouse_down_ || finger_) break;
      mouse_down_ = true;
      out->push_back(Event(T::down, e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_down_) break;
      out->push_back(Event(T::move, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouse_down_) break;
      mouse_down_ = false;
      out->push_back(Event(T::up, e.button.x, e.button.y));
      break;
    case SDL_FINGERDOWN: {
      if (finger_ || mouse_down_) break;
      finger_ = e.tfinger.fingerId;
      float x = 0, y = 0;
      finger_pos(e.tfinger.x, e.tfinger.y, &x, &y);
      out->push_back(Event(T::down, x, y));
      break;
    }
    case SDL_FINGERMOTION: {
      // Other fingers are ignored. After a Cancel finger_ is empty, so the old finger's late moves
      // and release are dropped too.
      if (!finger_ || *finger_ != e.tfinger.fingerId) break;
      float x = 0, y = 0;
      finger_pos(e.tfinger.x, e.tfinger.y, &x, &y);
      out->push_back(Event(T::move, x, y));
      break;
    }
    case SDL_FINGERUP: {
      if (!finger_ || *finger_ != e.tfinger.fingerId) break;
      finger_.reset();
      float x = 0, y = 0;
      finger_pos(e.tfinger.x, e.tfinger.y, &x, &y);
      out->push_back(Event(T::up, x, y));
      break;
    }
    default:
      break;
  }
  return Action::none;
}

}  // namespace vellaro::sdl
