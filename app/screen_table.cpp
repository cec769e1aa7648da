#include "app/screen_table.h"

#include "ads/gestion_publi.h"
#include "ads/rate_prompt.h"
#include "core/content_ops.h"
#include "decor/pulse.h"
#include "menu/main_menu.h"
#include "menu/menu_buttons.h"
#include "menu/splash.h"
#include "quiz/screen_objects.h"
#include "quiz/instructions.h"
#include "quiz/result_screen.h"
#include "quiz/round_ops.h"
#include "quiz/round_screen.h"
#include "quiz/test_selection.h"

namespace vellaro {

namespace {

// Positions chosen for this layout: the two corner icons sit at the top, clear of the
// titles below them and of the banner along the bottom edge.
constexpr double kBackX = 48, kBackY = 48;
constexpr double kMenuX = 552, kMenuY = 48;
constexpr double kOptionX[4] = {155, 445, 155, 445};
constexpr double kOptionY[4] = {450, 450, 750, 750};

template <class T>
T* own(Runtime& rt, double x, double y, int depth = 0) {
  return rt.Make<T>(x, y, depth);
}

void make_portada(Runtime& rt) {
  own<gestion_publi>(rt, 0, 0);
  own<main_portada>(rt, 0, 0);
  own<corazon_portada>(rt, 300, 430)->sprite = "corazon_portada";
  auto* l1 = own<letras_portada1>(rt, 300, 650);
  l1->sprite = "letras_portada1";
  l1->alpha = 0;
  auto* l2 = own<letras_portada2>(rt, 300, 760);
  l2->sprite = "letras_portada2";
  l2->alpha = 0;
  Display& d = rt.platform().display;
  d.KeepScreenAwake();
  d.SetFullscreen(true);
  d.SetGuiSize(600, 1080);
}

void make_menu(Runtime& rt) {
  own<main_menuini>(rt, 0, 0);
  own<btn_volver_salir>(rt, kBackX, kBackY);
  own<boton_menu>(rt, kMenuX, kMenuY);
  own<corazon_arriba>(rt, 300, 250);
}

void make_test(Runtime& rt) {
  own<btn_img_opcion1>(rt, kOptionX[0], kOptionY[0]);
  own<btn_img_opcion2>(rt, kOptionX[1], kOptionY[1]);
  own<btn_img_opcion3>(rt, kOptionX[2], kOptionY[2]);
  own<btn_img_opcion4>(rt, kOptionX[3], kOptionY[3]);
  own<main_test>(rt, 0, 0);
  own<selec_img1>(rt, kOptionX[0], kOptionY[0], -1);
  own<selec_img2>(rt, kOptionX[1], kOptionY[1], -1);
  own<selec_img3>(rt, kOptionX[2], kOptionY[2], -1);
  own<selec_img4>(rt, kOptionX[3], kOptionY[3], -1);
  own<btn_volver_salir>(rt, kBackX, kBackY);
}

// What screen s's first frames draw in their draw_gui pass, from the app's state as it stands
// when a transition to it starts.
void screen_texts(Runtime& rt, int screen, Canvas& c) {
  AppContext& app = app_of(rt);
  Pen pen = app.pen;
  const app_globals& g = app.globals;
  switch (screen) {
    case room_menu: draw_menu_texts(c, app, pen); break;
    case room_menu_tests:
      // A prompt opened on arrival is drawn over the suspended screen first; the screen's own
      // texts (starting with the rule under its title) once it closes.
      if (rate_prompt_due(rt)) {
        Pen over = pen;
        draw_rate_prompt_texts(c, app, over);
      }
      draw_test_selection_texts(c, app, pen);
      break;
    case room_instrucciones: draw_instructions_texts(c, app, pen, g.num_test); break;
    case room_test: record_round_texts(rt, c, g.num_test, g.ronda); break;
    case room_resultado: draw_result_texts(c, app, pen, g.num_test, result_points(g)); break;
    default: break;
  }
}

}  // namespace

ScreenTable app_screens() {
  ScreenTable t;
  t.names = {"room_portada",       "room_menu", "room_menu_tests",
             "room_instrucciones", "room_test", "room_resultado"};
  for (const auto& n : t.names) t.backgrounds.push_back("fondo_" + n);
  // Every start_transition of each screen's objects (the back key's and buttons' too).
  t.leads_to = {{room_menu},
                {room_menu_tests},
                {room_menu, room_instrucciones},
                {room_test, room_menu_tests},
                {room_resultado, room_menu_tests},
                {room_menu_tests}};
  t.make = [](Runtime& rt, int screen) {
    switch (screen) {
      case room_portada: make_portada(rt); break;
      case room_menu: make_menu(rt); break;
      case room_menu_tests:
        // The back button comes first, so a rate prompt opened by the controller's entry
        // suspends it with the rest of the screen.
        own<btn_volver_salir>(rt, kBackX, kBackY);
        own<main_menu_tests>(rt, 0, 0);
        break;
      case room_instrucciones: own<main_instrucciones>(rt, 0, 0); break;
      case room_test: make_test(rt); break;
      case room_resultado:
        own<termometro>(rt, 73, 600);
        own<main_resultado>(rt, 0, 0);
        own<boton_menu>(rt, kMenuX, kMenuY);
        break;
      default: break;
    }
  };
  // A screen's titles and the exit dialog's header: the title style (its gradient face) at full
  // size; the smaller title-style labels of buttons and the rate prompt are no headings.
  t.heading = [](const TextDraw& d) { return d.gradient.has_value() && d.xscale >= 1; };
  t.texts = screen_texts;
  t.on_restart_app = [](Runtime& rt) {
    AppContext& app = app_of(rt);
    app.globals = app_globals{};
    app.pen = Pen{};
  };
  return t;
}

}  // namespace vellaro
