#pragma once
// Redrawing only what changed. The headless frame is kept from one frame to the next, with the
// list of drawing operations that made it. A new frame's list is compared with the last one:
// where an operation moved, appeared, went or changed (colour, opacity, scale, text, how its
// text run is drawn), the boxes it covered before and covers now are damaged. The damaged
// areas are joined where they overlap and only they are redrawn, each with the whole list
// clipped to it; past a number of areas or a share of the frame, the whole frame is.
#include <SDL.h>

#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vellaro::sdl {

// One drawing call of a frame, with the output pixels it may touch.
struct DrawOp {
  enum class Kind { sprite, text, line, rect, round_rect };
  Kind kind = Kind::sprite;
  std::string name;     // sprite: the picture
  TextDraw text;        // text: the copy
  double v[7] = {};     // the call's numbers, in its argument order
  Color color{};        // line, rect, round_rect
  bool composed = false;  // text: its run is drawn from a composed texture (see text_runs.h)
  bool run_start = false;  // text: starts a run though a text comes before it
  bool visible = false;   // it may draw something, within `box`
  SDL_Rect box{};
  // Its pixels depend on where a clip cuts it (a stretched or mirrored copy, which SDL's
  // software renderer samples anew from the clipped edge): an area that reaches it is widened
  // to hold it whole.
  bool whole = false;

  bool operator==(const DrawOp& o) const;
};

struct DamagePlan {
  bool all = false;            // redraw the whole frame
  std::vector<SDL_Rect> areas;  // else these, disjoint
};

struct DamageLimits {
  int max_areas = 12;        // more than this many areas after joining: the whole frame
  double max_share = 0.6;    // damaged share of the frame above this: the whole frame
};

// What to redraw of a w×h frame drawn by `before` to have it drawn by `now`.
DamagePlan PlanDamage(std::span<const DrawOp> before, std::span<const DrawOp> now, int w, int h,
                      const DamageLimits& limits = {});

}  // namespace vellaro::sdl
