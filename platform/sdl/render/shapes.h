#pragma once
// Filled shapes in GUI units, blended with their opacity.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace vellaro::sdl {

// `pixels_per_unit` is the renderer's output scale: edges of axis-aligned shapes are snapped to
// whole output pixels (rounding half up), so a band of width 5 centred on 186 covers the rows
// 184 to 188 rather than whatever float truncation gives.
//
// `direct`, when given, is the renderer's own target surface (the headless frame, 32-bit xRGB):
// translucent rectangles are then blended straight into it in one pass (colour_blend.h), after
// the renderer's queue is flushed, instead of SDL's per-pixel generic path. The two agree within
// 1 per channel (the pass rounds where SDL truncates).

// A line `width` wide between two points (a quad; nothing for a zero-length line).
void DrawLine(SDL_Renderer* r, double x1, double y1, double x2, double y2, double width, Color c,
              double alpha, double pixels_per_unit, SDL_Surface* direct = nullptr);
// The rectangle between two corners.
void DrawRect(SDL_Renderer* r, double x1, double y1, double x2, double y2, Color c, double alpha,
              double pixels_per_unit, SDL_Surface* direct = nullptr);
// The coverage of the last rounded rectangles blended straight into the headless frame, kept
// so that one drawn again (the rate prompt's panel, every frame) is one masked blend.
class RoundRectMasks {
 public:
  struct Mask {
    double key[7] = {};
    int x = 0, y = 0, w = 0, h = 0, stride = 0;  // output pixels
    std::vector<std::uint8_t> bits;              // 0 or 255 per pixel, rows `stride` apart
  };
  // The mask of that rectangle (output pixels), made on first use; at most a few are kept.
  const Mask& Get(double left, double top, double right, double bottom, double rx, double ry, double ppu);

 private:
  std::vector<Mask> masks_;
};

// A rounded rectangle; radii are clamped to half the sides. With `direct` and `masks`, it is
// blended into the frame through its kept coverage mask (the same pixels the renderer's
// triangle fan covers, up to pixels the rim passes through); otherwise it is a fan of triangles.
void DrawRoundRect(SDL_Renderer* r, double x1, double y1, double x2, double y2, double rx, double ry,
                   Color c, double alpha, double pixels_per_unit, SDL_Surface* direct = nullptr,
                   RoundRectMasks* masks = nullptr);

// `v` GUI units moved to the nearest output pixel edge, plus a little inside the pixel when the
// renderer scales (where k / scale × scale may truncate to k − 1).
double SnapToPixel(double v, double pixels_per_unit);

}  // namespace vellaro::sdl
