#pragma once
// The test-selection screen: its controller and the four test buttons it makes.
#include <string>

#include "core/app_context.h"

namespace vellaro {

// The screen's texts as its first frame draws them: the controller's rule and title, then the
// four buttons' labels (made by the controller, drawn after it).
void draw_test_selection_texts(Canvas& c, const AppContext& app, Pen& pen);

class main_menu_tests : public AppObject {
  VELLARO_KIND(main_menu_tests)
 public:
  void create() override;
  void draw_gui(Canvas& c) override;
  void back() override;
};

// One test button: a picture with its label; a press picks its test.
class boton_chico : public AppObject {
  VELLARO_KIND(boton_chico)
 public:
  std::string texto;
  int test_num = 0;

  void create() override;
  void press() override;
  void draw_gui(Canvas& c) override;
  nlohmann::json fields() const override { return {{"texto", texto}, {"test_num", test_num}}; }
  // Named by the label it draws.
  std::optional<AccessInfo> access() const override { return AccessInfo{"button", ""}; }
};

}  // namespace vellaro
