#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/text_recorder.h"

namespace vellaro {

namespace {
constexpr long kTapFrames = 30;  // a phone's long-press time
constexpr double kTapMove = 20;
}  // namespace

Runtime::Runtime(Platform& platform, ScreenTable screens)
    : platform_(platform), screens_(std::move(screens)) {}


Runtime::~Runtime() = default;

void Runtime::Start(int first_screen) {
  frame_ = 0;
  platform_.trace.Frame(0);
  MakeScreen(first_screen);
}

void Runtime::Adopt(std::unique_ptr<Object> obj, double x, double y, int depth) {
  Object* o = obj.get();
  o->rt_ = this;
  o->id_ = next_id_++;
  o->x = x;
  o->y = y;
  o->depth = depth;
  objects_.push_back(std::move(obj));
  Run(o, [o] { o->create(); });
}

void Runtime::Destroy(Object* o) {
  if (o == nullptr || !o->alive_) return;
  o->alive_ = false;
  Run(o, [o] { o->destroy(); });
}

bool Runtime::Exists(long id) const {
  return std::any_of(objects_.begin(), objects_.end(),
                     [id](const std::unique_ptr<Object>& o) { return o->alive_ && o->id_ == id; });
}

std::vector<Object*> Runtime::LiveSnapshot() const {
  std::vector<Object*> out;
  out.reserve(objects_.size());
  for (const auto& o : objects_)
    if (o->live()) out.push_back(o.get());
  return out;
}

Object* Runtime::first_named(std::string_view kind) const {
  for (const auto& o : objects_)
    if (o->exists() && kind == o->kind()) return o.get();
  return nullptr;
}

std::vector<const Object*> Runtime::objects() const {
  std::vector<const Object*> out;
  for (const auto& o : objects_)
    if (o->alive_) out.push_back(o.get());
  return out;
}

void Runtime::TellScreenTexts(int s, TextsDue due) {
  if (!screens_.texts) return;
  TextRecorder texts;
  screens_.texts(*this, s, texts);
  TellRuns(platform_.canvas, texts, due);
}

// Back to front: higher depth first; equal depths in creation order, so later lies in front.
std::vector<Object*> Runtime::DrawOrder() const {
  std::vector<Object*> out = LiveSnapshot();
  std::stable_sort(out.begin(), out.end(),
                   [](const Object* a, const Object* b) { return a->depth > b->depth; });
  return out;
}

std::optional<TouchBox> Runtime::TouchArea(const Object& o) const {
  if (!o.sprite) return std::nullopt;
  auto size = platform_.images.Size(*o.sprite);
  if (!size) return std::nullopt;
  if (const auto box = o.touch_box()) return box;
  double hw = std::abs(size->w * o.xscale) / 2, hh = std::abs(size->h * o.yscale) / 2;
  return TouchBox{o.x - hw, o.y - hh, o.x + hw, o.y + hh};
}

bool Runtime::OnImage(const Object& o, double px, double py) const {
  const auto box = TouchArea(o);
  // Half-open: a w-pixel picture covers exactly w units.
  return box && px >= box->x1 && px < box->x2 && py >= box->y1 && py < box->y2;
}

void Runtime::RunFrame(const std::vector<InputEvent>& input) {
  if (ended_) return;
  ++frame_;
  platform_.trace.Frame(frame_);

  // 1. Alarms. Every live object's clock advances first, so an alarm set by another
  // object's alarm handler in this phase still counts from the next frame.
  {
    auto snap = LiveSnapshot();
    for (Object* o : snap) ++o->ticks_;
    for (Object* o : snap) {
      for (size_t n = 0; n < o->alarm_due_.size(); ++n) {
        if (!o->live()) break;
        long due = o->alarm_due_[n];
        if (due >= 0 && o->ticks_ >= due) {
          o->alarm_due_[n] = -1;
          Run(o, [o, n] { o->alarm(static_cast<int>(n)); });
        }
      }
    }
  }

  // 2. Notifications, in arrival order.
  for (const auto& n : platform_.notifications.Drain()) {
    for (Object* o : LiveSnapshot())
      if (o->live()) Run(o, [o, &n] { o->notification(n); });
  }

  // 3. Input, event by event. Once an event asks for a switch or a restart, the frame's later
  // events were meant for a screen that is going: they are dropped.
  const long requests_before_input = switch_requests_;
  for (const InputEvent& e : input) {
    if (switch_requests_ != requests_before_input) break;
    switch (e.type) {
      case InputEvent::Type::down: DispatchTouchDown(e.x, e.y); break;
      case InputEvent::Type::up: DispatchTouchUp(e.x, e.y); break;
      case InputEvent::Type::move:
        touch_x_ = e.x;
        touch_y_ = e.y;
        if (touch_.down)
          touch_.moved = std::max(touch_.moved, std::hypot(e.x - touch_.x0, e.y - touch_.y0));
        break;
      case InputEvent::Type::back: DispatchBack(); break;
      case InputEvent::Type::cancel: touch_.down = false; break;
      case InputEvent::Type::key: break;  // keyboard play is turned into taps before the frame
    }
  }

  // 4. Step.
  for (Object* o : LiveSnapshot())
    if (o->live()) Run(o, [o] { o->step(); });

  // 5. Motion.
  for (Object* o : LiveSnapshot()) {
    if (o->speed == 0) continue;
    double rad = o->direction * std::numbers::pi / 180.0;
    o->x += o->speed * std::cos(rad);
    o->y -= o->speed * std::sin(rad);
  }

  // 6. Images, then 7. draw_gui, both back to front. No handler runs while images are drawn,
  // so the objects live at the start of draw_gui are those of the image pass: one order serves.
  const std::vector<Object*> order = DrawOrder();
  {
    const size_t s = static_cast<size_t>(screen_);
    if (s < screens_.backgrounds.size() && !screens_.backgrounds[s].empty()) {
      const std::string& bg = screens_.backgrounds[s];
      if (auto size = platform_.images.Size(bg))
        platform_.canvas.Sprite(bg, size->w / 2.0, size->h / 2.0, 1, 1, 1);
    }
    for (Object* o : order)
      if (o->live() && o->visible && o->sprite)
        platform_.canvas.Sprite(*o->sprite, o->x, o->y, o->xscale, o->yscale,
                                 std::clamp(o->alpha, 0.0, 1.0));
  }
  // Assistive technology's view, when someone reads it: draw_gui's texts are kept by who drew them.
  const bool access_wanted = platform_.access.Wanted();
  std::optional<TextTap> tap;
  if (access_wanted) tap.emplace(platform_.canvas);
  Canvas& gui = access_wanted ? static_cast<Canvas&>(*tap) : platform_.canvas;
  for (Object* o : order) {
    if (!o->live()) continue;
    if (tap) tap->DrawingFor(o);
    Run(o, [o, &gui] { o->draw_gui(gui); });
  }
  if (access_wanted)
    platform_.access.Present(BuildAccessView(screen_name(screen_), LiveSnapshot(), tap->drawn(),
                                             [this](const Object& o) { return TouchArea(o); }, screens_.heading));

  // 8. Free the dead; 9. carry out a pending switch.
  FreeDead();
  CarryOutSwitch();
  if (end_requested_) ended_ = true;
}

void Runtime::DispatchTouchDown(double px, double py) {
  touch_x_ = px;
  touch_y_ = py;
  auto snap = LiveSnapshot();
  touch_ = Touch{true, frame_, px, py, 0, {}};
  for (Object* o : snap) touch_.live_at_down.push_back(o->id_);

  // Front to back: the reverse of the drawing order.
  std::vector<Object*> hit;
  for (Object* o : snap)
    if (OnImage(*o, px, py)) hit.push_back(o);
  std::stable_sort(hit.begin(), hit.end(),
                   [](const Object* a, const Object* b) { return a->depth > b->depth; });
  std::reverse(hit.begin(), hit.end());
  for (Object* o : hit)
    if (o->live()) Run(o, [o] { o->press(); });
  for (Object* o : snap)
    if (o->live()) Run(o, [o] { o->press_anywhere(); });
}

void Runtime::DispatchTouchUp(double px, double py) {
  touch_x_ = px;
  touch_y_ = py;
  if (!touch_.down) return;
  touch_.down = false;
  double moved = std::max(touch_.moved, std::hypot(px - touch_.x0, py - touch_.y0));
  if (frame_ - touch_.down_frame > kTapFrames || moved > kTapMove) return;
  auto snap = LiveSnapshot();
  for (Object* o : snap) {
    if (!o->live()) continue;
    if (std::find(touch_.live_at_down.begin(), touch_.live_at_down.end(), o->id_) ==
        touch_.live_at_down.end())
      continue;
    Run(o, [o] { o->tap_anywhere(); });
  }
}

void Runtime::DispatchBack() {
  for (Object* o : LiveSnapshot())
    if (o->live()) Run(o, [o] { o->back(); });
}

void Runtime::FreeDead() {
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive_; });
}

void Runtime::GoToScreen(int screen) {
  platform_.trace.Call("GoToScreen", {screen_name(screen)});
  pending_switch_ = screen;
  ++switch_requests_;
}

void Runtime::RestartScreen() {
  platform_.trace.Call("RestartScreen", nlohmann::json::array());
  pending_switch_ = screen_;
  ++switch_requests_;
}

void Runtime::SuspendAll(Object* spared) {
  platform_.trace.Call("SuspendAll", {spared != nullptr});
  const long by = running_ != nullptr ? running_->id_ : 0;
  for (const auto& o : objects_) {
    if (!o->alive_ || o.get() == spared || o->suspended_) continue;
    o->suspended_ = true;
    o->suspended_by_ = by;
  }
}

void Runtime::ResumeKindNamed(const char* kind, const std::function<bool(Object*)>& match) {
  platform_.trace.Call("ResumeKind", {kind});
  for (const auto& o : objects_)
    if (o->alive_ && match(o.get())) o->suspended_ = false;
}

void Runtime::ResumeAll() {
  platform_.trace.Call("ResumeAll", nlohmann::json::array());
  for (const auto& o : objects_)
    if (o->alive_) o->suspended_ = false;
}

void Runtime::RestartApp() {
  platform_.trace.Call("RestartApp", nlohmann::json::array());
  pending_restart_app_ = true;
  ++switch_requests_;
}

void Runtime::EndApp() {
  platform_.trace.Call("EndApp", nlohmann::json::array());
  end_requested_ = true;
}

void Runtime::CarryOutSwitch() {
  if (end_requested_) return;  // the app ends with this frame; nothing more is made
  if (pending_restart_app_) {
    pending_restart_app_ = false;
    pending_switch_ = -1;
    objects_.clear();  // persisting kinds too: the app starts afresh
    touch_ = Touch{};
    if (screens_.on_restart_app) screens_.on_restart_app(*this);
    platform_.trace.Switch(screen_name(0));
    MakeScreen(0);
    return;
  }
  if (pending_switch_ < 0) return;
  int target = pending_switch_;
  pending_switch_ = -1;
  // Leaving a screen removes its objects without their destroy handlers.
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->persistent; });
  // What such an object suspended has no one left to resume it (the options overlay, gone
  // without its destroy, held a transition): the switch resumes it.
  for (const auto& o : objects_)
    if (o->suspended_ && o->suspended_by_ != 0 && !Exists(o->suspended_by_)) o->suspended_ = false;
  platform_.trace.Switch(screen_name(target));
  MakeScreen(target);
}

void Runtime::MakeScreen(int screen) {
  screen_ = screen;
  screens_.make(*this, screen);
  // What the new screen's first frame shows is needed now; a picture still hidden (an object at
  // opacity 0, fading in later) is announced as drawn soon.
  std::vector<std::string> shown, hidden;
  if (std::string bg = background(screen); !bg.empty()) shown.push_back(std::move(bg));
  for (const auto& o : objects_)
    if (o->live() && o->sprite) (o->visible && o->alpha > 0 ? shown : hidden).push_back(*o->sprite);
  platform_.images.Needed(shown);
  if (!hidden.empty()) platform_.images.Upcoming(hidden, 1);
  std::vector<std::string> likely;
  if (static_cast<std::size_t>(screen) < screens_.leads_to.size())
    for (const int next : screens_.leads_to[static_cast<std::size_t>(screen)])
      if (std::string bg = background(next); !bg.empty()) likely.push_back(std::move(bg));
  platform_.images.Likely(likely);
}

}  // namespace vellaro
