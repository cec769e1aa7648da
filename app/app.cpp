/*
 * Ties the shared context to the runtime, starts the first screen and reports the running app as
 * JSON. The constructor builds the runtime from the screen table and hands it the context, which
 * must happen before Start makes objects that look it up. State only reads, gathering the globals
 * and then walking the runtime's objects. RequiredSprites needs no App and takes its background
 * names from the same screen table.
 */
#include "app/app.h"

#include "ads/gestion_publi.h"
#include "app/screen_table.h"
#include "core/transition.h"

namespace vellaro {

App::App(Platform& platform, const AppData& data)
    : context_{data, app_globals{}, Pen{}}, runtime_(platform, app_screens()) {
  runtime_.set_user(&context_);
}

void App::Start() { runtime_.Start(room_portada); }

namespace {

nlohmann::json object_state(const Object& o) {
  nlohmann::json j;
  j["kind"] = o.kind();
  j["x"] = o.x;
  j["y"] = o.y;
  j["depth"] = o.depth;
  j["sprite"] = o.sprite ? nlohmann::json(*o.sprite) : nlohmann::json(nullptr);
  j["xscale"] = o.xscale;
  j["yscale"] = o.yscale;
  j["alpha"] = o.alpha;
  j["visible"] = o.visible;
  j["suspended"] = o.suspended();
  j["fields"] = o.fields();
  return j;
}

// Returns the first match in the runtime's object order, or null when no live object is a T or
// derives from it.
template <class T>
const T* any_of_kind(const Runtime& rt) {
  for (const Object* o : rt.objects())
    if (auto* t = dynamic_cast<const T*>(o)) return t;
  return nullptr;
}

}  // namespace

nlohmann::json App::State() const {
  const app_globals& g = context_.globals;
  nlohmann::json s;
  s["screen"] = runtime_.screen_name(runtime_.screen());
  s["app_globals"] = {{"idioma", g.idioma},
                      {"num_test", g.num_test},
                      {"ronda", g.ronda},
                      {"estado", g.estado},
                      {"puntos", g.puntos},
                      {"puntos_test", g.puntos_test},
                      {"peso_imagen_select", g.peso_imagen_select},
                      {"mostrar_ventana_votar", g.mostrar_ventana_votar}};
  const auto* ads = any_of_kind<gestion_publi>(runtime_);
  // The key stays present with a JSON null when there is no such object; when there is one, its
  // fields appear again in its entry under "objects".
  s["gestion_publi"] = ads ? ads->fields() : nlohmann::json(nullptr);
  const auto* f = any_of_kind<fade>(runtime_);
  s["fade"] = f ? f->fields() : nlohmann::json(nullptr);
  nlohmann::json objs = nlohmann::json::array();
  for (const Object* o : runtime_.objects()) objs.push_back(object_state(*o));
  s["objects"] = objs;
  return s;
}

std::vector<std::string> App::RequiredSprites() {
  // The prompt and overlay buttons use their kind name as their sprite, so those names here must
  // follow the class kinds.
  std::vector<std::string> out = {
      "minicorazon",    "corazon_portada", "corazon_arriba",   "letras_portada1",
      "letras_portada2", "selec_img",      "check",            "boton_menu",
      "btn_volver_salir", "btn_no_app",    "link_app_promo1",  "link_app_promo2",
      "ventana_votame", "boton_sivota5",   "boton_novota5",    "menu_votar",
      "menu_mastests",  "menu_compartir"};
  for (int t = 1; t <= 4; ++t) {
    out.push_back("spr_menu" + std::to_string(t));
    out.push_back("spr_termo_" + std::to_string(t));
    for (int p = 1; p <= 40; ++p)
      out.push_back("spr_test" + std::to_string(t) + "_img" + std::to_string(p));
  }
  // Must match the backgrounds app_screens builds, such as "fondo_room_menu". With 18 fixed names,
  // 42 for each of four tests and six backgrounds, the list holds 192.
  for (const auto& n : app_screens().names) out.push_back("fondo_" + n);
  return out;
}

}  // namespace vellaro
