// The headless frame drawn from its list of calls, only where it changed (see damage.h).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include "platform/sdl/render/colour_blend.h"
#include "platform/sdl/sdl_backend_impl.h"

namespace vellaro::sdl {
namespace {

// Frames the first changed call must keep its place before the base beneath it is made.
constexpr int kBaseAfterFrames = 3;

bool Touches(const DrawOp& op, const SDL_Rect& area) { return op.visible && SDL_HasIntersection(&op.box, &area); }

// The box of a shape between two corners, `pad` output pixels around it (snapped edges and
// slanted rims may round outward by a pixel).
SDL_Rect Around(double x1, double y1, double x2, double y2, double pad) {
  const int left = static_cast<int>(std::floor(std::min(x1, x2) - pad)) - 1;
  const int top = static_cast<int>(std::floor(std::min(y1, y2) - pad)) - 1;
  const int right = static_cast<int>(std::ceil(std::max(x1, x2) + pad)) + 1;
  const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) + pad)) + 1;
  return SDL_Rect{left, top, right - left, bottom - top};
}

// The index of a fade's veil in the list: a translucent rectangle over the whole w×h frame (the
// last one, if several); ops.size() if there is none.
std::size_t VeilAt(const std::vector<DrawOp>& ops, int w, int h) {
  for (std::size_t i = ops.size(); i-- > 0;) {
    const DrawOp& op = ops[i];
    if (op.kind != DrawOp::Kind::rect) continue;
    const long a = std::lround(std::clamp(op.v[4], 0.0, 1.0) * 255);
    if (a > 0 && a < 255 && std::min(op.v[0], op.v[2]) <= 0 && std::min(op.v[1], op.v[3]) <= 0 &&
        std::max(op.v[0], op.v[2]) >= w && std::max(op.v[1], op.v[3]) >= h)
      return i;
  }
  return ops.size();
}

// Copies block r between the frame and a w-wide kept copy of it, one way or the other.
void KeepBlock(const SDL_Surface* frame, std::vector<std::uint32_t>& kept, const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    std::memcpy(&kept[static_cast<std::size_t>(y) * frame->w + r.x],
                static_cast<const Uint8*>(frame->pixels) + static_cast<std::ptrdiff_t>(y) * frame->pitch + r.x * 4,
                static_cast<std::size_t>(r.w) * 4);
}
void RestoreBlock(SDL_Surface* frame, const std::vector<std::uint32_t>& kept, const SDL_Rect& r) {
  for (int y = r.y; y < r.y + r.h; ++y)
    std::memcpy(static_cast<Uint8*>(frame->pixels) + static_cast<std::ptrdiff_t>(y) * frame->pitch + r.x * 4,
                &kept[static_cast<std::size_t>(y) * frame->w + r.x], static_cast<std::size_t>(r.w) * 4);
}

// The end of the text run starting at ops[i].
std::size_t RunEnd(const std::vector<DrawOp>& ops, std::size_t i) {
  std::size_t j = i + 1;
  while (j < ops.size() && ops[j].kind == DrawOp::Kind::text && !ops[j].run_start) ++j;
  return j;
}

std::vector<TextDraw> Copies(const std::vector<DrawOp>& ops, std::size_t i, std::size_t j) {
  std::vector<TextDraw> run;
  run.reserve(j - i);
  for (std::size_t k = i; k < j; ++k) run.push_back(ops[k].text);
  return run;
}

}  // namespace

void SdlBackend::Impl::List(DrawOp op) {
  if (!listing) {  // outside a listed frame (before the first, or after it was read): now
    draw_whole = true;
    switch (op.kind) {
      case DrawOp::Kind::sprite: return SpriteNow(op.name, op.v[0], op.v[1], op.v[2], op.v[3], op.v[4]);
      case DrawOp::Kind::text: return TextNow(op.text);
      case DrawOp::Kind::line: return LineNow(op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.color, op.v[5]);
      case DrawOp::Kind::rect: return RectNow(op.v[0], op.v[1], op.v[2], op.v[3], op.color, op.v[4]);
      case DrawOp::Kind::round_rect:
        return RoundRectNow(op.v[0], op.v[1], op.v[2], op.v[3], op.v[4], op.v[5], op.color, op.v[6]);
    }
  }
  op.run_start = op.kind == DrawOp::Kind::text && run_break;
  run_break = false;
  ops.push_back(std::move(op));
}

void SdlBackend::Impl::DrawListed() {
  listing = false;
  // Each op's box (an op unchanged from the last frame's at its place keeps its box) and how
  // each text run is drawn, decided once for the frame.
  for (std::size_t i = 0; i < ops.size();) {
    DrawOp& op = ops[i];
    if (op.kind == DrawOp::Kind::text) {
      const std::size_t j = RunEnd(ops, i);
      const bool composed = runs->Decide(Copies(ops, i, j));
      for (std::size_t k = i; k < j; ++k) {
        DrawOp& t = ops[k];
        t.composed = composed;
        if (k < last_ops.size() && last_ops[k] == t) {
          t.visible = last_ops[k].visible, t.box = last_ops[k].box;
        } else {
          t.visible = text->Bounds(t.text, &t.box);
        }
        // Drawn copy by copy, a turned, mirrored or shaded copy goes through SDL's own sampling.
        const TextDraw& d = t.text;
        t.whole = !composed && (d.angle != 0 || d.xscale < 0 || d.yscale < 0 || d.gradient.has_value());
      }
      i = j;
      continue;
    }
    const double* v = op.v;
    switch (op.kind) {
      case DrawOp::Kind::sprite:
        sprites->Keep(op.name, v[0], v[1], v[2], v[3]);
        op.visible = sprites->Box(op.name, v[0], v[1], v[2], v[3], v[4], &op.box, &op.whole);
        break;
      case DrawOp::Kind::line:
        op.visible = v[5] > 0 && v[4] > 0;
        op.box = Around(v[0], v[1], v[2], v[3], v[4] / 2 + 1);
        break;
      case DrawOp::Kind::rect:
        op.visible = v[4] > 0;
        op.box = Around(v[0], v[1], v[2], v[3], 0);
        break;
      case DrawOp::Kind::round_rect:
        op.visible = v[6] > 0;
        op.box = Around(v[0], v[1], v[2], v[3], 0);
        break;
      case DrawOp::Kind::text:
        break;
    }
    ++i;
  }

  DamagePlan plan;
  if (const std::size_t veil = VeilAt(ops, target->w, target->h); veil < ops.size()) {
    DrawVeiled(veil);
    plan.all = true;  // for the tint: the whole frame was written
  } else {
    if (under_kept || draw_whole) base_kept = false;  // `under` held the veil's frame, or the frame is not the list's
    under_kept = false;
    plan.all = draw_whole;
    if (!plan.all) plan = PlanDamage(last_ops, ops, target->w, target->h);
    const std::size_t first = FirstChange();
    if (base_kept && first < base_n) base_kept = false;
    first_change_frames = first == last_first_change ? first_change_frames + 1 : 0;
    last_first_change = first;
    // Made once what changes has kept its place a few frames: a new screen's first frames,
    // which draw much already, do not also pay for it.
    if (!plan.all && !plan.areas.empty() && !base_kept && first > 0 && first_change_frames >= kBaseAfterFrames) {
      DrawKeepingBase(first);
      plan.all = true;  // for the tint
    } else {
      DrawPlanned(plan, 0, ops.size());
    }
  }
  if (show_damage) {
    // A tint on each redrawn area, in a colour that changes every frame: it stays on the kept
    // frame where nothing is redrawn, as the redrawn areas' outline.
    const SDL_Rect whole{0, 0, target->w, target->h};
    const Uint8 hue = static_cast<Uint8>(frames_ended * 53);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 255, hue, static_cast<Uint8>(255 - hue), 48);
    if (plan.all) {
      SDL_RenderFillRect(renderer, &whole);
    } else {
      for (const SDL_Rect& area : plan.areas) SDL_RenderFillRect(renderer, &area);
    }
    SDL_RenderFlush(renderer);
  }
  std::swap(last_ops, ops);
  ops.clear();
  draw_whole = false;
}

void SdlBackend::Impl::DrawPlanned(const DamagePlan& plan, std::size_t begin, std::size_t end) {
  if (plan.all) {
    Replay(nullptr, begin, end);
    redrawn_pixels += static_cast<long>(target->w) * target->h;
    return;
  }
  const bool from_base = base_kept && begin == 0;
  for (const SDL_Rect& area : plan.areas) {
    SetClip(&area);
    if (from_base) {
      // What lies beneath the calls that change, copied; then those calls and what lies over them.
      SDL_RenderFlush(renderer);
      RestoreBlock(target, under, area);
      clear_pending = false;
      Replay(&area, base_n, end);
    } else {
      clear_pending = true;  // each area is cleared on its own, unless a picture covers it opaquely
      Replay(&area, begin, end);
    }
    redrawn_pixels += static_cast<long>(area.w) * area.h;
  }
  clear_pending = false;  // the frame's own clear: what is not redrawn is kept
  SetClip(nullptr);
}

std::size_t SdlBackend::Impl::FirstChange() const {
  std::size_t i = 0;
  while (i < ops.size() && i < last_ops.size() && ops[i] == last_ops[i]) ++i;
  // A text run is drawn whole or not at all: the change is at its start.
  while (i > 0 && i < ops.size() && ops[i].kind == DrawOp::Kind::text && !ops[i].run_start &&
         ops[i - 1].kind == DrawOp::Kind::text)
    --i;
  return i;
}

void SdlBackend::Impl::DrawKeepingBase(std::size_t n) {
  Replay(nullptr, 0, n);  // with the frame's clear, as a whole frame is drawn
  SDL_RenderFlush(renderer);
  const int w = target->w, h = target->h;
  under.resize(static_cast<std::size_t>(w) * h);
  KeepBlock(target, under, SDL_Rect{0, 0, w, h});
  base_kept = true;
  base_n = n;
  Replay(nullptr, n, ops.size());
  redrawn_pixels += static_cast<long>(w) * h;
}

void SdlBackend::Impl::DrawVeiled(std::size_t veil) {
  base_kept = false;  // `under` is the veil's from here
  const int w = target->w, h = target->h;
  const std::span<const DrawOp> beneath(ops.data(), veil);
  // Beneath the last frame's veil the frame is `under`; else it is the last frame's own.
  const bool from_under = under_kept && !draw_whole;
  DamagePlan plan;
  plan.all = draw_whole;
  if (!plan.all) plan = PlanDamage(from_under ? std::span<const DrawOp>(last_under) : std::span<const DrawOp>(last_ops),
                                   beneath, w, h);
  DrawPlanned(plan, 0, veil);
  SDL_RenderFlush(renderer);
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  under.resize(static_cast<std::size_t>(w) * h);
  if (plan.all || !from_under) {
    KeepBlock(target, under, SDL_Rect{0, 0, w, h});
  } else {
    for (const SDL_Rect& a : plan.areas) KeepBlock(target, under, a);
  }
  const DrawOp& v = ops[veil];
  const auto channel = [](int c) { return static_cast<std::uint8_t>(std::clamp(c, 0, 255)); };
  const auto alpha = static_cast<std::uint8_t>(std::lround(std::clamp(v.v[4], 0.0, 1.0) * 255));
  const BlendColourValue colour{channel(v.color.r), channel(v.color.g), channel(v.color.b), alpha};
  clear_pending = false;
  const SDL_Rect band = from_under && !plan.all ? KeptBand(veil, plan) : SDL_Rect{0, 0, w, 0};
  if (band.h == 0) {
    BlendColour(under.data(), static_cast<int>(row), static_cast<std::uint32_t*>(target->pixels), target->pitch, w, h,
                colour);
    Replay(nullptr, veil + 1, ops.size());
  } else {
    // The veil and what lies over it, above and below the band.
    for (const SDL_Rect& part : {SDL_Rect{0, 0, w, band.y}, SDL_Rect{0, band.y + band.h, w, h - band.y - band.h}}) {
      if (part.h <= 0) continue;
      BlendColour(&under[static_cast<std::size_t>(part.y) * w], static_cast<int>(row),
                  reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(target->pixels) +
                                                   static_cast<std::ptrdiff_t>(part.y) * target->pitch),
                  target->pitch, w, part.h, colour);
      SetClip(&part);
      Replay(&part, veil + 1, ops.size());
    }
    SetClip(nullptr);
  }
  last_under.assign(beneath.begin(), beneath.end());
  last_veil = veil;
  under_kept = true;
}

SDL_Rect SdlBackend::Impl::KeptBand(std::size_t veil, const DamagePlan& beneath) const {
  const int w = target->w, h = target->h;
  const SDL_Rect none{0, 0, w, 0};
  // The same calls over the veil as last frame's.
  if (ops.size() - veil != last_ops.size() - last_veil ||
      !std::equal(ops.begin() + static_cast<std::ptrdiff_t>(veil) + 1, ops.end(),
                  last_ops.begin() + static_cast<std::ptrdiff_t>(last_veil) + 1))
    return none;
  SDL_Rect band = none;
  for (std::size_t i = veil + 1; i < ops.size() && band.h == 0; ++i) {
    const DrawOp& op = ops[i];
    if (op.kind != DrawOp::Kind::rect || std::lround(std::clamp(op.v[4], 0.0, 1.0) * 255) != 255 ||
        std::min(op.v[0], op.v[2]) > 0 || std::max(op.v[0], op.v[2]) < w)
      continue;
    // A pixel inside its edges, whatever their rounding.
    const int top = std::max(0, static_cast<int>(std::ceil(std::min(op.v[1], op.v[3]))) + 1);
    const int bottom = std::min(h, static_cast<int>(std::floor(std::max(op.v[1], op.v[3]))) - 1);
    if (bottom > top) band = SDL_Rect{0, top, w, bottom - top};
  }
  if (band.h == 0) return none;
  // Nothing beneath redrawn into it this frame, and nothing over it that a cut would change.
  for (const SDL_Rect& a : beneath.areas)
    if (SDL_HasIntersection(&a, &band)) return none;
  for (std::size_t i = veil + 1; i < ops.size(); ++i) {
    const DrawOp& op = ops[i];
    SDL_Rect cut;
    if (op.whole && op.visible && SDL_IntersectRect(&op.box, &band, &cut) && !(cut.h == op.box.h && cut.w == op.box.w))
      return none;
  }
  return band;
}

void SdlBackend::Impl::Replay(const SDL_Rect* area, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end;) {
    const DrawOp& op = ops[i];
    if (op.kind == DrawOp::Kind::text) {
      const std::size_t j = RunEnd(ops, i);
      bool touched = area == nullptr;
      for (std::size_t k = i; k < j && !touched; ++k) touched = Touches(ops[k], *area);
      if (touched) {
        FlushDrawing();  // the pictures before it, and the frame's clear
        runs->DrawDecided(Copies(ops, i, j), op.composed);
      }
      i = j;
      continue;
    }
    if (area == nullptr || Touches(op, *area)) {
      const double* v = op.v;
      switch (op.kind) {
        case DrawOp::Kind::sprite: SpriteNow(op.name, v[0], v[1], v[2], v[3], v[4]); break;
        case DrawOp::Kind::line: LineNow(v[0], v[1], v[2], v[3], v[4], op.color, v[5]); break;
        case DrawOp::Kind::rect: RectNow(v[0], v[1], v[2], v[3], op.color, v[4]); break;
        case DrawOp::Kind::round_rect: RoundRectNow(v[0], v[1], v[2], v[3], v[4], v[5], op.color, v[6]); break;
        case DrawOp::Kind::text: break;
      }
    }
    ++i;
  }
  FlushDrawing();
}

void SdlBackend::Impl::SetClip(const SDL_Rect* area) {
  if (area) {
    clip = *area;
    clipped = true;
    SDL_RenderSetClipRect(renderer, area);
    SDL_SetClipRect(target, area);  // the frame's own clip, which the blends straight into it keep to
    return;
  }
  SDL_RenderFlush(renderer);  // what is queued was clipped to the last area
  clipped = false;
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetClipRect(target, nullptr);
}

}  // namespace vellaro::sdl
