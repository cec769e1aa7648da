#pragma once
// The object/event runtime: objects, screens, frames, alarms, depth, input and suspension.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input.h"
#include "platform/platform.h"
#include "platform/runtime/access_view.h"
#include "platform/runtime/object.h"

namespace vellaro {

// The app's screens: their names and how to make each one's own objects.
struct ScreenTable {
  std::vector<std::string> names;
  std::vector<std::string> backgrounds;  // drawn first, from (0, 0); empty for none
  // The screens each one may switch to (their backgrounds are named Likely when it is made).
  std::vector<std::vector<int>> leads_to;
  std::function<void(Runtime&, int screen)> make;
  // Called when the app is restarted from its first screen, before that screen is made.
  std::function<void(Runtime&)> on_restart_app;
  // Which drawn texts assistive technology presents as headings.
  HeadingRule heading;
  // Draws the texts screen s's first frames draw in their draw_gui pass, as the app's state
  // now says, with the shapes that part them into runs: what a transition tells ahead.
  std::function<void(Runtime&, int screen, Canvas&)> texts;
};

class Runtime {
 public:
  Runtime(Platform& platform, ScreenTable screens);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Makes the first screen's objects ("frame 0").
  void Start(int first_screen);
  // Runs one whole frame with the input events delivered in it.
  void RunFrame(const std::vector<InputEvent>& input);
  bool ended() const { return ended_; }
  long frame() const { return frame_; }
  int screen() const { return screen_; }
  const std::string& screen_name(int s) const { return screens_.names.at(static_cast<size_t>(s)); }
  // Screen s's background picture, or empty.
  std::string background(int s) const {
    const auto i = static_cast<size_t>(s);
    return i < screens_.backgrounds.size() ? screens_.backgrounds[i] : std::string();
  }
  Platform& platform() { return platform_; }
  // Tells the canvas screen s's texts (ScreenTable::texts), run by run.
  void TellScreenTexts(int s, TextsDue due);

  // Makes an object of kind T at (x, y) with the given depth; its create has run on return.
  template <class T>
  T* Make(double x, double y, int depth) {
    auto obj = std::make_unique<T>();
    T* raw = obj.get();
    Adopt(std::move(obj), x, y, depth);
    return raw;
  }
  // Runs the object's destroy handler; it is dead at once and freed at the end of the frame.
  void Destroy(Object* o);

  // Objects of kind T that exist (live or suspended, not destroyed), in creation order: a
  // suspended object still exists, so a suspended fade keeps the transition lock.
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (const auto& o : objects_)
      if (o->exists())
        if (auto* t = dynamic_cast<T*>(o.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* first() const {
    for (const auto& o : objects_)
      if (o->exists())
        if (auto* t = dynamic_cast<T*>(o.get())) return t;
    return nullptr;
  }
  template <class T>
  bool exists() const {
    return first<T>() != nullptr;
  }
  // The first existing object whose kind is named `kind`: how a lower layer reaches a kind
  // it must not include (the transition reaching the ad manager, say).
  Object* first_named(std::string_view kind) const;
  // Whether (px, py) lies on the image of a live object of kind T (suspended ones cannot be
  // touched).
  template <class T>
  bool PositionMeeting(double px, double py) const {
    for (auto* t : all<T>())
      if (t->live() && OnImage(*t, px, py)) return true;
    return false;
  }
  bool OnImage(const Object& o, double px, double py) const;
  // The object's touch area: its own touch box, else its picture's box at its scale; nothing
  // without a picture of known size.
  std::optional<TouchBox> TouchArea(const Object& o) const;

  // Every object that is not destroyed, live or suspended, in creation order.
  std::vector<const Object*> objects() const;

  // Runtime operations the app calls.
  void GoToScreen(int screen);
  void RestartScreen();
  void SuspendAll(Object* spared);  // nullptr: the caller is suspended too
  template <class T>
  void ResumeKind() {
    ResumeKindNamed(T::kKind, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; });
  }
  void ResumeAll();
  void RestartApp();
  void EndApp();

  // Position of the primary touch (the last touch event delivered).
  double touch_x() const { return touch_x_; }
  double touch_y() const { return touch_y_; }

  // An opaque pointer to the app's own state, for its objects to reach.
  void set_user(void* u) { user_ = u; }
  void* user() const { return user_; }

 private:
  void Adopt(std::unique_ptr<Object> obj, double x, double y, int depth);
  void ResumeKindNamed(const char* kind, const std::function<bool(Object*)>& match);
  std::vector<Object*> LiveSnapshot() const;
  std::vector<Object*> DrawOrder() const;
  void DispatchTouchDown(double px, double py);
  void DispatchTouchUp(double px, double py);
  void DispatchBack();
  // Runs one handler of `o`, known meanwhile as the object whose handler runs (the one a
  // SuspendAll inside it is charged to).
  template <class F>
  void Run(Object* o, F&& handler) {
    struct Restore {
      Object*& running;
      Object* outer;
      ~Restore() { running = outer; }
    } restore{running_, running_};
    running_ = o;
    handler();
  }
  bool Exists(long id) const;
  void FreeDead();
  void CarryOutSwitch();
  void MakeScreen(int screen);

  Platform& platform_;
  ScreenTable screens_;
  std::vector<std::unique_ptr<Object>> objects_;
  long next_id_ = 1;
  long frame_ = 0;
  int screen_ = 0;
  bool ended_ = false;
  bool end_requested_ = false;
  int pending_switch_ = -1;
  bool pending_restart_app_ = false;
  long switch_requests_ = 0;  // switches and restarts asked for so far: input stops at one
  Object* running_ = nullptr;  // the object whose handler runs now
  double touch_x_ = 0, touch_y_ = 0;
  void* user_ = nullptr;

  struct Touch {
    bool down = false;
    long down_frame = 0;
    double x0 = 0, y0 = 0;
    double moved = 0;
    std::vector<long> live_at_down;  // ids of objects live when the touch went down
  } touch_;
};

}  // namespace vellaro
