#pragma once
// The ids of the six screens.

namespace vellaro {

enum Screen : int {
  room_portada = 0,
  room_menu,
  room_menu_tests,
  room_instrucciones,
  room_test,
  room_resultado,
};

}  // namespace vellaro
