#pragma once
// The main menu's controller: title, description, heart emitter, tap rule and exit dialog.
#include "core/app_context.h"

namespace vellaro {

class main_menuini : public AppObject {
  VELLARO_KIND(main_menuini)
 public:
  int activado = 0;

  void create() override;
  void alarm(int n) override;
  void draw_gui(Canvas& c) override;
  void back() override;
  void tap_anywhere() override;
  nlohmann::json fields() const override { return {{"activado", activado}}; }
  // The tap rule as a control covering the screen.
  std::optional<AccessInfo> access() const override;

};

// The main menu's texts as its controller draws them with the exit dialog closed, and open.
void draw_menu_texts(Canvas& c, const AppContext& app, Pen& pen);
void draw_exit_dialog_title(Canvas& c, const AppContext& app, Pen& pen);

// The back key and the back/exit button on the main menu: open the exit dialog, or close it.
void menu_back_or_exit(Runtime& rt, Object* caller);
bool exit_dialog_open(Runtime& rt);

}  // namespace vellaro
