#pragma once
// Input events in GUI units, as a backend or a script delivers them within one frame.
namespace vellaro {

struct InputEvent {
  enum class Type { down, up, move, back };
  Type type = Type::down;
  double x = 0, y = 0;
};

}  // namespace vellaro
