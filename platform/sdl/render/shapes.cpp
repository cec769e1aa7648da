/*
 * Draws lines, rectangles and rounded rectangles through the SDL renderer, or straight into the
 * frame's surface when the caller passes one as `direct` and its format fits. Straight lines along
 * an axis and rounded rectangles without a radius end up in DrawRect, which snaps edges to whole
 * output pixels. Prepare sets the renderer's colour and blend mode for each shape and turns away
 * invisible ones. Before writing to the surface itself the code flushes the renderer, because
 * queued calls would otherwise land on top of the new shape. Rounded rectangles take their outline
 * from Rim, either as a triangle fan or as a coverage mask kept in RoundRectMasks.
 */
#include "platform/sdl/render/shapes.h"

#if VELLARO_HAS_PIXMAN
#include <pixman.h>

#include "platform/sdl/render/frame_image.h"
#endif

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "platform/sdl/render/colour_blend.h"

namespace vellaro::sdl {
namespace {

constexpr double kPi = 3.14159265358979323846;

bool Prepare(SDL_Renderer* r, Color c, double alpha, SDL_Color* out) {
  const long a = std::lround(std::clamp(alpha, 0.0, 1.0) * 255);
  if (a == 0) return false;
  *out = SDL_Color{static_cast<Uint8>(std::clamp(c.r, 0, 255)), static_cast<Uint8>(std::clamp(c.g, 0, 255)),
                   static_cast<Uint8>(std::clamp(c.b, 0, 255)), static_cast<Uint8>(a)};
  // Fully opaque is a plain fill (the same pixels as blending at 255, without the per-pixel work).
  SDL_SetRenderDrawBlendMode(r, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, out->r, out->g, out->b, out->a);
  return true;
}

// Blends `c` over the pixels of [left, right) × [top, bottom) of an xRGB surface, within its clip,
// as SDL's blending does: premultiplied colour plus the destination times (1 − alpha).
void BlendInto(SDL_Surface* s, double left, double top, double right, double bottom, SDL_Color c) {
  // The surface's clip is separate from the renderer's and has to be applied by hand here. The
  // casts lose nothing, since the one caller passes edges snapped at one pixel per unit, which are
  // whole numbers.
  const SDL_Rect& clip = s->clip_rect;
  const int x0 = std::max(clip.x, static_cast<int>(left)), y0 = std::max(clip.y, static_cast<int>(top));
  const int x1 = std::min(clip.x + clip.w, static_cast<int>(right));
  const int y1 = std::min(clip.y + clip.h, static_cast<int>(bottom));
  if (x1 <= x0 || y1 <= y0) return;
  auto* at = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y0) * s->pitch) + x0;
  BlendColour(at, s->pitch, at, s->pitch, x1 - x0, y1 - y0, {c.r, c.g, c.b, c.a});
}

// The rim of a rounded rectangle: corner arcs, clockwise from the top-left corner.
std::vector<SDL_FPoint> Rim(double left, double top, double right, double bottom, double rx, double ry,
                            double pixels_per_unit) {
  // One step for about every two output pixels of the larger radius: a radius of 20 at scale 1
  // gives 10 steps, so 11 points a corner and 44 in all. The bounds keep tiny corners round and
  // large ones cheap.
  const int steps = std::clamp(static_cast<int>(std::ceil(std::max(rx, ry) * pixels_per_unit / 2)), 3, 32);
  const double cx[4] = {left + rx, right - rx, right - rx, left + rx};
  const double cy[4] = {top + ry, top + ry, bottom - ry, bottom - ry};
  std::vector<SDL_FPoint> rim;
  rim.reserve(4 * (steps + 1));
  for (int corner = 0; corner < 4; ++corner) {
    // With y pointing down, growing angles run clockwise, in the same order as the centres in cx
    // and cy.
    const double start = kPi + corner * kPi / 2;  // top-left arc runs from 180° to 270°
    for (int i = 0; i <= steps; ++i) {
      const double a = start + (kPi / 2) * i / steps;
      rim.push_back({static_cast<float>(cx[corner] + rx * std::cos(a)), static_cast<float>(cy[corner] + ry * std::sin(a))});
    }
  }
  return rim;
}

SDL_Vertex At(double x, double y, SDL_Color c) {
  return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}};
}

}  // namespace

// Halves round up, also below zero: at scale 1, 2.5 gives 3 and -2.5 gives -2. At other scales the
// edge is put 1/32 pixel past the boundary, so that scaling it back in floating point does not
// fall just short of it: 10.3 at scale 2 becomes 21.03125 / 2 = 10.515625.
double SnapToPixel(double v, double pixels_per_unit) {
  const double nudge = pixels_per_unit == 1 ? 0 : 1.0 / 32;
  return (std::floor(v * pixels_per_unit + 0.5) + nudge) / pixels_per_unit;
}

void DrawLine(SDL_Renderer* r, double x1, double y1, double x2, double y2, double width, Color c,
              double alpha, double pixels_per_unit, SDL_Surface* direct) {
  // A line of width 3 at y = 10 spans 8.5 to 11.5, which snaps to 9 and 12, three full rows.
  if (y1 == y2 || x1 == x2) {  // axis-aligned: a rectangle with snapped edges
    const double h = width / 2;
    if (y1 == y2) {
      DrawRect(r, x1, y1 - h, x2, y2 + h, c, alpha, pixels_per_unit, direct);
    } else {
      DrawRect(r, x1 - h, y1, x2 + h, y2, c, alpha, pixels_per_unit, direct);
    }
    return;
  }
  SDL_Color col;
  const double len = std::hypot(x2 - x1, y2 - y1);
  if (width <= 0 || !Prepare(r, c, alpha, &col)) return;
  // The normal, half the width long. From (0, 0) to (3, 4) with width 10 it is (-4, 3). The length
  // can't be 0 here, because lines with equal x or equal y have already returned.
  const double nx = -(y2 - y1) / len * width / 2, ny = (x2 - x1) / len * width / 2;
  const SDL_Vertex v[4] = {At(x1 + nx, y1 + ny, col), At(x2 + nx, y2 + ny, col),
                           At(x2 - nx, y2 - ny, col), At(x1 - nx, y1 - ny, col)};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, nullptr, v, 4, idx, 6);
}

void DrawRect(SDL_Renderer* r, double x1, double y1, double x2, double y2, Color c, double alpha,
              double pixels_per_unit, SDL_Surface* direct) {
  SDL_Color col;
  const double left = SnapToPixel(std::min(x1, x2), pixels_per_unit);
  const double right = SnapToPixel(std::max(x1, x2), pixels_per_unit);
  const double top = SnapToPixel(std::min(y1, y2), pixels_per_unit);
  const double bottom = SnapToPixel(std::max(y1, y2), pixels_per_unit);
  // A rectangle thinner than a pixel can have both edges snap to the same place, and then nothing
  // is drawn.
  if (right <= left || bottom <= top || !Prepare(r, c, alpha, &col)) return;
  // Only translucent fills at scale 1 on an RGB888 surface are blended directly; opaque ones stay
  // with the renderer as plain fills.
  if (direct && pixels_per_unit == 1 && col.a < 255 && direct->format->format == SDL_PIXELFORMAT_RGB888) {
    SDL_RenderFlush(r);  // what is queued lies below, and sets the frame's clip
    BlendInto(direct, left, top, right, bottom, col);
    return;
  }
  const SDL_FRect rect{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                       static_cast<float>(bottom - top)};
  SDL_RenderFillRectF(r, &rect);
}

void DrawRoundRect(SDL_Renderer* r, double x1, double y1, double x2, double y2, double rx, double ry,
                   Color c, double alpha, double pixels_per_unit, SDL_Surface* direct, RoundRectMasks* masks) {
  const double left = std::min(x1, x2), right = std::max(x1, x2);
  const double top = std::min(y1, y2), bottom = std::max(y1, y2);
  // Radii stop at half the side so that opposite corners don't overlap: a 40 × 10 box with radii
  // of 8 keeps rx = 8 but gets ry = 5.
  rx = std::clamp(rx, 0.0, (right - left) / 2);
  ry = std::clamp(ry, 0.0, (bottom - top) / 2);
  if (rx <= 0 || ry <= 0) {
    DrawRect(r, x1, y1, x2, y2, c, alpha, pixels_per_unit, direct);
    return;
  }
  SDL_Color col;
  if (right - left <= 0 || bottom - top <= 0 || !Prepare(r, c, alpha, &col)) return;
#if VELLARO_HAS_PIXMAN
  if (direct && masks && direct->format->format == SDL_PIXELFORMAT_RGB888) {
    const RoundRectMasks::Mask& m = masks->Get(left, top, right, bottom, rx, ry, pixels_per_unit);
    const int x0 = std::max(0, m.x), y0 = std::max(0, m.y);
    const int x1 = std::min(direct->w, m.x + m.w), y1 = std::min(direct->h, m.y + m.h);
    if (x1 <= x0 || y1 <= y0) return;
    SDL_RenderFlush(r);
    // Pixman takes premultiplied 16-bit channels. The product is cut to 8 bits first and then
    // widened by 257, which maps 255 to 65535; 200 at alpha 128 gives 100, then 25700.
    auto pre = [&](Uint8 v) { return static_cast<uint16_t>((v * col.a / 255) * 257); };
    const pixman_color_t colour{pre(col.r), pre(col.g), pre(col.b), static_cast<uint16_t>(col.a * 257)};
    pixman_image_t* dst = FrameImage(direct);
    pixman_image_t* src = pixman_image_create_solid_fill(&colour);
    // The image uses the mask's own bytes without copying them, so `m` has to stay in place until
    // the composite is done.
    pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, m.w, m.h,
                                                    reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(m.bits.data())), m.stride);
    if (dst && src && mask)
      pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, x0 - m.x, y0 - m.y, x0, y0, x1 - x0, y1 - y0);
    for (pixman_image_t* img : {dst, src, mask})
      if (img) pixman_image_unref(img);
    return;
  }
#else
  (void)masks;
#endif
  // A fan from the centre to the rim.
  const std::vector<SDL_FPoint> rim_points = Rim(left, top, right, bottom, rx, ry, pixels_per_unit);
  std::vector<SDL_Vertex> v;
  v.reserve(rim_points.size() + 1);
  v.push_back(At((left + right) / 2, (top + bottom) / 2, col));
  for (const SDL_FPoint& p : rim_points) v.push_back(At(p.x, p.y, col));
  const int rim = static_cast<int>(v.size()) - 1;
  std::vector<int> idx;
  idx.reserve(3 * rim);
  // Index 0 is the centre and the remainder closes the ring: with 16 rim points the last triangle
  // is 0, 16, 1.
  for (int i = 0; i < rim; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % rim});
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Returns the mask of an earlier call with exactly the same seven numbers, or makes one. Making
// one can move or drop the others, so use the reference before calling again.
const RoundRectMasks::Mask& RoundRectMasks::Get(double left, double top, double right, double bottom, double rx,
                                                double ry, double ppu) {
  const double key[7] = {left, top, right, bottom, rx, ry, ppu};
  for (const Mask& m : masks_)
    if (std::equal(key, key + 7, m.key)) return m;
  // At most four masks are kept, and the one made first goes, however recently it was used.
  if (masks_.size() >= 4) masks_.erase(masks_.begin());
  Mask& m = masks_.emplace_back();
  std::copy(key, key + 7, m.key);
  // The rim in output pixels; a pixel is covered when its centre lies inside (the convex rim
  // crosses each row once on either side).
  std::vector<SDL_FPoint> rim = Rim(left, top, right, bottom, rx, ry, ppu);
  for (SDL_FPoint& p : rim) p = {static_cast<float>(p.x * ppu), static_cast<float>(p.y * ppu)};
  m.x = static_cast<int>(std::floor(left * ppu));
  m.y = static_cast<int>(std::floor(top * ppu));
  m.w = static_cast<int>(std::ceil(right * ppu)) - m.x;
  m.h = static_cast<int>(std::ceil(bottom * ppu)) - m.y;
  // Rows are rounded up to a multiple of four bytes, as pixman requires: a width of 6 gets a
  // stride of 8.
  m.stride = (m.w + 3) & ~3;
  m.bits.assign(static_cast<std::size_t>(m.stride) * m.h, 0);
  const std::size_t n = rim.size();
  for (int row = 0; row < m.h; ++row) {
    const double yc = m.y + row + 0.5;
    double lo = 1e300, hi = -1e300;
    for (std::size_t i = 0; i < n; ++i) {
      const SDL_FPoint a = rim[i], b = rim[(i + 1) % n];
      // Only edges with one end at or above the row's centre line and the other below it count. A
      // corner exactly on the line is thus not missed, and level edges are skipped, so the
      // division below never has a zero divisor.
      if ((a.y <= yc) == (b.y <= yc)) continue;
      const double x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    // No edge crossed this row, so it stays 0.
    if (hi < lo) continue;
    // Columns whose centre lies in [lo, hi).
    const int c0 = std::max(0, static_cast<int>(std::ceil(lo - 0.5)) - m.x);
    // With lo = 2.3, hi = 7.6 and m.x = 2 the columns run from 0 up to 6, the pixels with centres
    // 2.5 to 7.5.
    const int c1 = std::min(m.w, static_cast<int>(std::ceil(hi - 0.5)) - m.x);
    if (c1 > c0) std::fill_n(&m.bits[static_cast<std::size_t>(row) * m.stride + c0], c1 - c0, 255);
  }
  return m;
}

}  // namespace vellaro::sdl
