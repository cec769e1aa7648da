#include "core/transition.h"

#include <algorithm>

namespace vellaro {

void fade::create() {
  a = 0;
  dir = 1;
  pantalla = room_menu;
  depth = -10000;
  persistent = true;
}

void fade::draw_gui(Canvas& c) {
  a = std::clamp(a + dir, 0, kFadeFrames);
  if (a == kFadeFrames) {
    rt().GoToScreen(pantalla);
    dir = -1;
    // The ad manager counts this screen change; it sits above this layer, so by name.
    if (Object* ads = rt().first_named("gestion_publi")) ads->set_alarm(10, 1);
  }
  if (a == 0 && dir == -1) rt().Destroy(this);  // the rest of this handler still runs
  c.Rect(0, 0, 600, 1080, kBlack, a / static_cast<double>(kFadeFrames));
}

nlohmann::json fade::fields() const {
  return {{"a", a}, {"fade", dir}, {"pantalla", rt().screen_name(pantalla)}};
}

bool start_transition(Runtime& rt, int screen) {
  if (rt.exists<fade>()) return false;
  auto* f = rt.Make<fade>(0, 0, -10000);
  f->pantalla = screen;
  // Its background and texts are drawn ten frames from now: a backend may have them ready by then.
  if (const std::string bg = rt.background(screen); !bg.empty()) rt.platform().images.Upcoming({bg}, 1);
  rt.TellScreenTexts(screen, {0, kFadeFrames});
  return true;
}

bool screen_leaving(const Runtime& rt) {
  const fade* f = rt.first<fade>();
  return f != nullptr && f->dir == 1;
}

}  // namespace vellaro
