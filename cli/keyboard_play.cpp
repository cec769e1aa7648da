/*
 * Turns the keys of keyboard play into tap points on the last screen shown, and draws where the
 * focus is. Show stores a new view and carries the focus over, Key moves the focus or returns a
 * point, and DrawRing only reads. They share view_ and focus_, an index into its items that is
 * only ever set to an item with a tap.
 */
#include "cli/keyboard_play.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace vellaro::cli {

namespace {
bool Control(const AccessItem& it) { return it.tap.has_value(); }
}  // namespace

void KeyboardPlay::Show(const AccessView& view) {
  std::optional<size_t> kept;
  if (focus_ && view.screen == view_.screen) {
    // `was` refers into view_, so the search must end before view_ is replaced. A focus that finds
    // no match is dropped.
    const AccessItem& was = view_.items[*focus_];
    for (size_t i = 0; i < view.items.size() && !kept; ++i)
      if (Control(view.items[i]) && view.items[i].role == was.role && view.items[i].name == was.name) kept = i;
  }
  view_ = view;
  focus_ = kept;
}

std::optional<std::pair<double, double>> KeyboardPlay::Key(PlayKey key) {
  std::vector<size_t> controls;
  for (size_t i = 0; i < view_.items.size(); ++i)
    if (Control(view_.items[i])) controls.push_back(i);
  switch (key) {
    case PlayKey::next:
    case PlayKey::previous: {
      if (controls.empty()) return std::nullopt;
      const bool forward = key == PlayKey::next;
      // Both directions wrap: with controls {1, 3, 4}, next from 4 goes to 1 and previous from 1
      // goes to 4. Without a focus, next starts at the first control and previous at the last.
      auto at = focus_ ? std::find(controls.begin(), controls.end(), *focus_) : controls.end();
      if (at == controls.end()) {
        focus_ = forward ? controls.front() : controls.back();
      } else if (forward) {
        focus_ = ++at == controls.end() ? controls.front() : *at;
      } else {
        focus_ = at == controls.begin() ? controls.back() : *--at;
      }
      return std::nullopt;
    }
    case PlayKey::activate:
      if (!focus_) return std::nullopt;
      return view_.items[*focus_].tap;
    default: {
      // Counts on the choose keys being consecutive: choose1 gives 1, the one after it 2.
      const int digit = static_cast<int>(key) - static_cast<int>(PlayKey::choose1) + 1;
      for (size_t i : controls)
        if (view_.items[i].key == digit) {
          focus_ = i;
          return view_.items[i].tap;
        }
      return std::nullopt;
    }
  }
}

const AccessItem* KeyboardPlay::focused() const { return focus_ ? &view_.items[*focus_] : nullptr; }

void KeyboardPlay::DrawRing(Canvas& c) const {
  const AccessItem* it = focused();
  if (!it) return;
  // Inside the screen's edge, so a whole-screen control's ring shows too; white inside crimson,
  // seen on light and dark pictures alike.
  const double x1 = std::max(it->x, 4.0), y1 = std::max(it->y, 4.0);
  const double x2 = std::min(it->x + it->w, 596.0), y2 = std::min(it->y + it->h, 1076.0);
  for (const auto& [inset, width, color] : {std::tuple{0.0, 6.0, kThemeCrimson}, std::tuple{4.0, 2.0, kWhite}}) {
    // With x1 at 4 the crimson line covers 1 to 7 and the white one, centred at 8, covers 7 to 9,
    // so they touch without a gap.
    const double a = x1 + inset, b = y1 + inset, cx = x2 - inset, d = y2 - inset, h = width / 2;
    // The sides run on by half their width, so the corners close.
    c.Line(a - h, b, cx + h, b, width, color, 1);
    c.Line(cx, b - h, cx, d + h, width, color, 1);
    c.Line(cx + h, d, a - h, d, width, color, 1);
    c.Line(a, d + h, a, b - h, width, color, 1);
  }
}

}  // namespace vellaro::cli
