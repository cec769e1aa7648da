#pragma once
// The headless frame as a pixman destination image, limited to the frame's clip rectangle, so
// that every blend straight into the frame keeps to the area being redrawn (see damage.h).
#include <SDL.h>

#if VELLARO_HAS_PIXMAN
#include <pixman.h>

namespace vellaro::sdl {

// `frame` (32-bit xRGB) as a destination whose clip is frame->clip_rect; null if pixman cannot
// make one. The caller unrefs it.
pixman_image_t* FrameImage(SDL_Surface* frame);

}  // namespace vellaro::sdl
#endif
