#pragma once
// What a person can read and do on the screen, one frame at a time, for assistive technology:
// the runtime gathers it from the live objects and the texts they draw, and hands it to
// whoever reads it (the trace, the page's accessible layer, the window's keyboard).
#include <optional>
#include <string>
#include <vector>

namespace vellaro {

struct AccessItem {
  std::string role;            // "heading", "text", "button", "link" or "img"
  std::string name;            // what a screen reader says, in the app's language
  double x = 0, y = 0, w = 0, h = 0;  // the box in GUI units
  std::optional<std::pair<double, double>> tap;  // a control: acting on it taps here
  int key = 0;                 // a digit key that acts on it (the pictures of a round); 0: none
  // Covers the whole screen (a "tap anywhere" rule): read after everything else, drawn behind.
  bool whole_screen() const { return x <= 0 && y <= 0 && w >= 600 && h >= 1080; }
};

struct AccessView {
  std::string screen;  // the screen that was drawn
  std::vector<AccessItem> items;  // in reading order
};

class Access {
 public:
  virtual ~Access() = default;
  // Whether anyone reads this frame's view; the runtime gathers it only then.
  virtual bool Wanted() { return false; }
  // This frame's view, after its drawing (before its screen switch).
  virtual void Present(const AccessView& view) { (void)view; }
};

// Reads nothing: the platform's default.
inline Access& no_access() {
  static Access none;
  return none;
}

}  // namespace vellaro
