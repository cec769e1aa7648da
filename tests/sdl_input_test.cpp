// SDL's events turned into the app's touches: a touch whose release cannot come is cancelled, and
// the next touch is taken afresh.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/sdl/desktop/input_translator.h"

namespace vellaro {
namespace {

using sdl::InputTranslator;

SDL_Event Mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.which = 0;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  return e;
}

SDL_Event Window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// The events' types in order: "down", "up", "cancel", …
std::vector<std::string> Feed(InputTranslator& t, const std::vector<SDL_Event>& events) {
  std::vector<InputEvent> out;
  for (const SDL_Event& e : events) t.Translate(e, nullptr, nullptr, &out);
  std::vector<std::string> names;
  for (const InputEvent& e : out) {
    switch (e.type) {
      case InputEvent::Type::down: names.push_back("down"); break;
      case InputEvent::Type::up: names.push_back("up"); break;
      case InputEvent::Type::move: names.push_back("move"); break;
      case InputEvent::Type::back: names.push_back("back"); break;
      case InputEvent::Type::cancel: names.push_back("cancel"); break;
      case InputEvent::Type::key: names.push_back("key"); break;
    }
  }
  return names;
}

using Names = std::vector<std::string>;

TEST(SdlInput, LosingTheWindowCancelsTheTouchThatIsDownAndFreesTheNextOne) {
  const Uint8 losses[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_HIDDEN,
                          SDL_WINDOWEVENT_MINIMIZED};
  for (Uint8 loss : losses) {
    // A finger whose release never comes: without the cancel, the next finger would be ignored.
    InputTranslator t;
    EXPECT_EQ(Feed(t, {Finger(SDL_FINGERDOWN, 7), Window(loss), Finger(SDL_FINGERDOWN, 8),
                       Finger(SDL_FINGERUP, 8), Finger(SDL_FINGERUP, 7)}),
              (Names{"down", "cancel", "down", "up"}))
        << int(loss);
    // The mouse likewise; a loss with nothing down says nothing.
    InputTranslator m;
    EXPECT_EQ(Feed(m, {Window(loss), Mouse(SDL_MOUSEBUTTONDOWN, 5, 5), Window(loss), Window(loss),
                       Mouse(SDL_MOUSEBUTTONUP, 5, 5), Mouse(SDL_MOUSEBUTTONDOWN, 6, 6),
                       Mouse(SDL_MOUSEBUTTONUP, 6, 6)}),
              (Names{"down", "cancel", "down", "up"}))
        << int(loss);
  }
}

TEST(SdlInput, ACancelledPointerIsQueuedBeforeItsReleaseAndTheReleaseIsDropped) {
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  InputTranslator t;
  std::vector<SDL_Event> queued = {Finger(SDL_FINGERDOWN, 3)};
  InputTranslator::PushCancel();  // the page, before SDL queues the browser's release
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type >= SDL_USEREVENT) queued.push_back(e);
  queued.push_back(Finger(SDL_FINGERUP, 3));
  EXPECT_EQ(Feed(t, queued), (Names{"down", "cancel"}));
  SDL_Quit();
}

}  // namespace
}  // namespace vellaro
