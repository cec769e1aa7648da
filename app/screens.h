#pragma once
// The six screens and the table that makes each one's own objects.
#include "platform/runtime/runtime.h"

namespace vellaro {

enum Screen : int {
  room_portada = 0,
  room_menu,
  room_menu_tests,
  room_instrucciones,
  room_test,
  room_resultado,
};

// Names, backgrounds and own-object lists of the six screens.
ScreenTable app_screens();

}  // namespace vellaro
