#pragma once
// Filled shapes in GUI units, blended with their opacity.
#include <SDL.h>

#include "platform/canvas.h"

namespace vellaro::sdl {

// A line `width` wide between two points (a quad; nothing for a zero-length line).
void DrawLine(SDL_Renderer* r, double x1, double y1, double x2, double y2, double width, Color c,
              double alpha);
// The rectangle between two corners.
void DrawRect(SDL_Renderer* r, double x1, double y1, double x2, double y2, Color c, double alpha);
// A rounded rectangle; radii are clamped to half the sides. `pixels_per_unit` sets how finely
// the corners are cut.
void DrawRoundRect(SDL_Renderer* r, double x1, double y1, double x2, double y2, double rx, double ry,
                   Color c, double alpha, double pixels_per_unit);

}  // namespace vellaro::sdl
