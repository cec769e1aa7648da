#pragma once
// Blending a straight-alpha picture into the headless frame with pixman's vector loops, which
// are several times faster than SDL's per-pixel blit and agree with it within 3 per channel
// (pixman rounds where SDL truncates).
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vellaro::sdl {

// Blends `src` of a streaming ARGB8888 texture of `renderer` (w×h) at opacity `alpha` (0–255)
// into `frame`, an xRGB surface that is the renderer's target, with src's top left at (x, y).
// `opaque`: the picture has no transparent pixels. Flushes the renderer's queue first, since
// what is queued lies below. Does nothing without pixman.
void BlendStraight(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, int w, int h, SDL_Rect src,
                   int x, int y, bool opaque, int alpha, std::vector<std::uint8_t>& scratch);

// The frame BlendStraight can blend into: the headless target when pixman is there, else null.
SDL_Surface* StraightBlendTarget(SDL_Surface* target);

}  // namespace vellaro::sdl
