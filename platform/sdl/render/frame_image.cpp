/*
 * Wraps the frame's own pixels without copying, so the surface must outlive the image and blends
 * land directly in it.
 */
#include "platform/sdl/render/frame_image.h"

#if VELLARO_HAS_PIXMAN
namespace vellaro::sdl {

pixman_image_t* FrameImage(SDL_Surface* frame) {
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame->w, frame->h,
                                                 static_cast<uint32_t*>(frame->pixels), frame->pitch);
  const SDL_Rect& c = frame->clip_rect;
  if (dst && (c.x != 0 || c.y != 0 || c.w != frame->w || c.h != frame->h)) {
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, c.x, c.y, static_cast<unsigned>(c.w), static_cast<unsigned>(c.h));
    // Pixman copies the region, so the local one can be released straight away.
    pixman_image_set_clip_region32(dst, &clip);
    pixman_region32_fini(&clip);
  }
  return dst;
}

}  // namespace vellaro::sdl
#endif
