#include "platform/sdl/render/damage.h"

#include <algorithm>
#include <cstring>

#include "platform/sdl/text/text_runs.h"

namespace vellaro::sdl {
namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

long Area(const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; }

// The box holding two non-empty boxes, and whether they share a pixel (SDL's own, inline:
// a frame full of moving hearts joins many areas).
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return SDL_Rect{x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Joins areas that overlap, or whose joint box is no bigger than the two apart, until none do.
// An area that grows is checked again against all the others (it may now reach one already
// passed); a joined one takes the last one's place.
void Join(std::vector<SDL_Rect>& areas) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < areas.size(); ++i)
      for (std::size_t j = i + 1; j < areas.size();) {
        const SDL_Rect u = Union(areas[i], areas[j]);
        if (Overlap(areas[i], areas[j]) || Area(u) <= Area(areas[i]) + Area(areas[j])) {
          areas[i] = u;
          areas[j] = areas.back();
          areas.pop_back();
          joined = true;
          j = i + 1;
        } else {
          ++j;
        }
      }
  }
}

}  // namespace

bool DrawOp::operator==(const DrawOp& o) const {
  if (kind != o.kind || composed != o.composed || run_start != o.run_start || !(color == o.color) || name != o.name) return false;
  for (int i = 0; i < 7; ++i)
    if (!SameBits(v[i], o.v[i])) return false;
  return kind != Kind::text || SameCopy(text, o.text);
}

DamagePlan PlanDamage(std::span<const DrawOp> before, std::span<const DrawOp> now, int w, int h,
                      const DamageLimits& limits) {
  const SDL_Rect frame{0, 0, w, h};
  std::vector<SDL_Rect> areas;
  auto add = [&](const DrawOp& op) {
    SDL_Rect r;
    if (op.visible && SDL_IntersectRect(&op.box, &frame, &r)) areas.push_back(r);
  };
  if (before.size() == now.size()) {
    for (std::size_t i = 0; i < now.size(); ++i)
      if (!(before[i] == now[i])) add(before[i]), add(now[i]);
  } else {
    // What lies between the common start and the common end of the two lists.
    std::size_t head = 0, tail = 0;
    while (head < before.size() && head < now.size() && before[head] == now[head]) ++head;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
      ++tail;
    for (std::size_t i = head; i < before.size() - tail; ++i) add(before[i]);
    for (std::size_t i = head; i < now.size() - tail; ++i) add(now[i]);
  }
  DamagePlan plan;
  for (bool widened = true; widened;) {
    Join(areas);
    if (static_cast<int>(areas.size()) > limits.max_areas) {
      plan.all = true;
      return plan;
    }
    widened = false;
    for (const DrawOp& op : now) {
      if (!op.whole || !op.visible) continue;
      SDL_Rect box;
      if (!SDL_IntersectRect(&op.box, &frame, &box)) continue;
      for (SDL_Rect& a : areas) {
        SDL_Rect cut;
        if (!SDL_IntersectRect(&a, &box, &cut) || (cut.w == box.w && cut.h == box.h)) continue;
        SDL_UnionRect(&a, &box, &a);
        widened = true;
      }
    }
  }
  long damaged = 0;
  for (const SDL_Rect& a : areas) damaged += Area(a);
  plan.all = damaged > limits.max_share * w * h;
  if (!plan.all) plan.areas = std::move(areas);
  return plan;
}

}  // namespace vellaro::sdl
