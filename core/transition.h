#pragma once
// The one screen transition: ten frames darkening, the switch, ten frames clearing.
#include "core/app_context.h"
#include "core/screens.h"

namespace vellaro {

class fade : public AppObject {
  VELLARO_KIND(fade)
 public:
  int a = 0;           // darkness in tenths
  int dir = 1;         // the field `fade`: +1 darkening, -1 clearing
  int pantalla = room_menu;

  void create() override;
  void draw_gui(Canvas& c) override;
  nlohmann::json fields() const override;
};

// Frames from a transition's start to its screen's first drawn frame.
inline constexpr int kFadeFrames = 10;

// Frames a screen just made waits before texts it tells ahead (its overlays', the next
// round's) are prepared (see Canvas::UpcomingTexts): its own first frames, under the arriving
// transition, come first.
inline constexpr int kTextsAheadWait = 12;

// Starts a transition to `screen` unless one exists; true when it started one. It tells the
// screen's background and texts ahead.
bool start_transition(Runtime& rt, int screen);

// Whether the screen showing is leaving: a transition exists that has not switched yet (it
// still darkens, or is held by a dialog before its switch). What the screen would still do
// by itself (switch at once, record an answer) would then land twice or on the wrong screen.
bool screen_leaving(const Runtime& rt);

}  // namespace vellaro
