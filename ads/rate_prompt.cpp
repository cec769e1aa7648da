/*
 * Counts visits and, once enough have passed with no interstitial near, covers the screen with a
 * window asking for a rating. The trigger suspends all but the ad manager before making the window
 * and its two buttons. Either button destroys the window, whose destroy step removes both buttons
 * and resumes the screen. Yes also leaves a marker file that makes later triggers return at once.
 */
#include "ads/rate_prompt.h"

#include "ads/gestion_publi.h"

namespace vellaro {

namespace {

// A visit opens the prompt once the counter has passed this.
constexpr int kVisitsBefore = 5;

}  // namespace


namespace {

constexpr double kWindowX = 300, kWindowY = 510;
constexpr double kYesX = 170, kNoX = 430, kButtonY = 660;

void draw_window(Canvas& c, const AppContext& app, Pen& pen, double x, double y) {
  c.RoundRect(28, 300, 570, 700, 50, 50, kWhite, 0.5);
  c.Line(28, 600, 570, 600, 1, kGrey, 1);
  c.Line(300, 600, 300, 700, 1, kGrey, 1);
  title_style(c, pen, x, y - 120, app.interface_text("txt_rate_prompt_line1"), "fnt_titulo", 0.8, 3);
  title_style(c, pen, x, y + 20, app.interface_text("txt_rate_prompt_line2"), "fnt_titulo", 0.8, 3);
}

void draw_button_label(Canvas& c, const AppContext& app, Pen& pen, double x, double y, const char* key) {
  title_style(c, pen, x, y, app.interface_text(key), "fnt_titulo", 0.7, 3);
}

}  // namespace

bool rate_prompt_due(Runtime& rt) {
  const auto* ads = rt.first<gestion_publi>();
  // num_fades_publi is 0 until the ad manager's first counted change sets it to 10, so this is
  // false at first (0 < 0), true for counts up to 9 and false again at 10.
  const bool no_interstitial_due = ads != nullptr && ads->contador_publi < ads->num_fades_publi;
  return app_of(rt).globals.mostrar_ventana_votar > kVisitsBefore && no_interstitial_due;
}

void draw_rate_prompt_texts(Canvas& c, const AppContext& app, Pen& pen) {
  draw_window(c, app, pen, kWindowX, kWindowY);
  draw_button_label(c, app, pen, kYesX, kButtonY, boton_sivota5::kLabel);
  draw_button_label(c, app, pen, kNoX, kButtonY, boton_novota5::kLabel);
}

void rate_prompt_trigger(Runtime& rt) {
  if (rt.platform().storage.FileExists(kRatedMarker)) return;
  app_globals& g = app_of(rt).globals;
  if (rate_prompt_due(rt)) {
    g.mostrar_ventana_votar = 0;
    rt.SuspendAll(nullptr);
    rt.ResumeKind<gestion_publi>();
    rt.Make<ventana_votame>(kWindowX, kWindowY, -10);
    rt.Make<boton_sivota5>(kYesX, kButtonY, -100);
    rt.Make<boton_novota5>(kNoX, kButtonY, -100);
    return;
  }
  // A visit held back by a near interstitial counts too, so the counter can pass 6 and the prompt
  // opens on the next visit that is clear.
  g.mostrar_ventana_votar += 1;
}

void ventana_votame::create() {
  sprite = "ventana_votame";
  xscale = yscale = 1.1;
  alpha = 0;
}

void ventana_votame::draw_gui(Canvas& c) { draw_window(c, app(), app().pen, x, y); }

void ventana_votame::destroy() {
  g().mostrar_ventana_votar = 0;
  for (auto* b : rt().all<boton_sivota5>()) rt().Destroy(b);
  for (auto* b : rt().all<boton_novota5>()) rt().Destroy(b);
  rt().ResumeAll();
}

void prompt_button::create() {
  sprite = kind();
  alpha = 0;
  // The invisible picture takes its cell's size; the cell itself is the touch area.
  const TouchBox cell = *touch_box();
  // A 136 by 50 picture in the 272 by 100 Yes cell gets scale 2 both ways; an unknown or zero size
  // keeps the scale and avoids a division by zero.
  if (auto size = pf().images.Size(*sprite); size && size->w > 0 && size->h > 0) {
    xscale = (cell.x2 - cell.x1) / size->w;
    yscale = (cell.y2 - cell.y1) / size->h;
  }
}

void prompt_button::draw_gui(Canvas& c) { draw_button_label(c, app(), app().pen, x, y, label_key()); }

void prompt_button::close_prompt() {
  if (auto* w = rt().first<ventana_votame>()) rt().Destroy(w);
}

void boton_sivota5::press() {
  pf().review.RequestReview();
  // A marker that cannot be written is reported by the storage; the prompt closes all the same
  // and simply comes back on a later visit.
  if (!pf().storage.FileExists(kRatedMarker)) pf().storage.CreateEmptyFile(kRatedMarker);
  // Closing comes last because the window's destroy step also destroys this button.
  close_prompt();
}

}  // namespace vellaro
