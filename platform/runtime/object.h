#pragma once
// Base of every object kind: the built-in fields and the event handlers the runtime calls.
#include <array>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

namespace vellaro {

class Canvas;
class Runtime;

// A touch area in GUI units, half-open like a picture's box: x1 <= x < x2, y1 <= y < y2.
struct TouchBox {
  double x1, y1, x2, y2;
};

// How assistive technology presents an object: a control ("button", "link"), acted on by a tap
// at the centre of its touch area, or a picture that is read ("img"). An empty name is taken
// from the texts the object draws (a button's label).
struct AccessInfo {
  AccessInfo(std::string r, std::string n, std::optional<TouchBox> b = std::nullopt, int k = 0)
      : role(std::move(r)), name(std::move(n)), box(b), key(k) {}
  std::string role;
  std::string name;
  std::optional<TouchBox> box;  // instead of the touch area: the region of a "tap anywhere" rule
  int key = 0;                  // a digit key that acts on it; 0: none
};

// Declares a kind's name, used by lookups by kind, ResumeKind and the trace.
#define VELLARO_KIND(name)                                         \
 public:                                                           \
  static constexpr const char* kKind = #name;                      \
  const char* kind() const override { return kKind; }

class Object {
 public:
  virtual ~Object() = default;
  virtual const char* kind() const = 0;

  // Built-in fields.
  double x = 0, y = 0;
  int depth = 0;
  std::optional<std::string> sprite;
  double xscale = 1, yscale = 1;
  double alpha = 1;
  bool visible = true;
  double speed = 0;      // units per frame
  double direction = 0;  // degrees, counter-clockwise, 0 pointing right
  bool persistent = false;

  // Handlers, named after their events.
  virtual void create() {}
  virtual void step() {}
  virtual void alarm(int n) { (void)n; }
  virtual void draw_gui(Canvas& c) { (void)c; }
  virtual void press() {}
  virtual void press_anywhere() {}
  virtual void tap_anywhere() {}
  virtual void back() {}
  virtual void destroy() {}
  virtual void notification(const nlohmann::json& n) { (void)n; }

  // The touch area when it is not the picture's box at the object's position: an invisible
  // button that fills a drawn cell whose centre is not the object's own. Still needs a picture.
  virtual std::optional<TouchBox> touch_box() const { return std::nullopt; }

  // What assistive technology says of the object and lets a person do with it; nothing for an
  // object that is neither read nor acted on (its drawn texts are still read).
  virtual std::optional<AccessInfo> access() const { return std::nullopt; }

  // The kind's own fields, by their names, for the trace.
  virtual nlohmann::json fields() const { return nlohmann::json::object(); }

  // Arms alarm n to fire k frames from now (a real k counts as its ceiling; below 1 disarms).
  void set_alarm(int n, double k);
  // Frames left before alarm n fires, or -1 when it is not armed.
  long alarm_left(int n) const;

  bool exists() const { return alive_; }
  bool suspended() const { return suspended_; }
  bool live() const { return alive_ && !suspended_; }
  long id() const { return id_; }
  Runtime& rt() const { return *rt_; }

 private:
  friend class Runtime;
  Runtime* rt_ = nullptr;
  long id_ = 0;
  bool alive_ = true;
  bool suspended_ = false;
  long suspended_by_ = 0;  // id of the object whose handler suspended this one; 0: none
  // Alarms count the alarm phases the object has been live for; an alarm is due when
  // `ticks_` reaches its mark, so suspension freezes it without any bookkeeping.
  long ticks_ = 0;
  std::array<long, 12> alarm_due_{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

}  // namespace vellaro
