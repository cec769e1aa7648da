/*
 * Blends a straight-alpha texture into the headless frame's own memory through pixman. The target
 * is first accepted or refused by its pixel format; the blend then clips to the frame, flushes
 * queued drawing, locks the texture and composites its colours through a mask. Without pixman,
 * stubs take the place of both functions.
 */
#include "platform/sdl/render/straight_blend.h"

#if VELLARO_HAS_PIXMAN
#include <pixman.h>

#include "platform/sdl/render/frame_image.h"
#endif

#include <algorithm>

namespace vellaro::sdl {

#if VELLARO_HAS_PIXMAN
SDL_Surface* StraightBlendTarget(SDL_Surface* target) {
  return target && target->format->format == SDL_PIXELFORMAT_RGB888 ? target : nullptr;
}

void BlendStraight(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Texture* texture, int w, int h, SDL_Rect src,
                   int x, int y, bool opaque, int alpha, std::vector<std::uint8_t>& scratch) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + src.w, frame->w), y1 = std::min(y + src.h, frame->h);
  // Nothing visible returns here, before the flush and the lock, so the queue stays untouched.
  if (x1 <= x0 || y1 <= y0) return;
  void* pixels = nullptr;
  int pitch = 0;
  SDL_RenderFlush(renderer);
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  // The picture's colours as an opaque source, through a mask of its alpha times the opacity:
  // straight-alpha blending, as SDL does it. At full opacity the picture's own alpha is the mask.
  auto* bits = static_cast<uint32_t*>(pixels);
  pixman_image_t* colours = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, bits, pitch);
  pixman_image_t* dst = FrameImage(frame);
  // Times 257 widens 8 bits to pixman's 16: 255 becomes 65535, exactly full.
  const pixman_color_t opacity{0, 0, 0, static_cast<uint16_t>(alpha * 257)};
  pixman_image_t* mask = nullptr;
  // With x = -10 and src.x = 4, x0 is 0 and mx is 14: the ten clipped columns are skipped.
  int mx = src.x + x0 - x, my = src.y + y0 - y;  // the mask's pixel under the first one drawn
  if (opaque) {
    mask = pixman_image_create_solid_fill(&opacity);
  } else if (alpha == 255) {
    mask = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, pitch);
  } else {
    // Only the part drawn: its alpha times the opacity.
    const int mw = x1 - x0, mh = y1 - y0, stride = (mw + 3) & ~3;
    scratch.assign(static_cast<std::size_t>(stride) * mh, 0);
    mask = pixman_image_create_bits(PIXMAN_a8, mw, mh, reinterpret_cast<uint32_t*>(scratch.data()), stride);
    pixman_image_t* alphas = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, bits, pitch);
    pixman_image_t* level = pixman_image_create_solid_fill(&opacity);
    if (mask && alphas && level) pixman_image_composite32(PIXMAN_OP_SRC, level, alphas, mask, 0, 0, mx, my, 0, 0, mw, mh);
    if (alphas) pixman_image_unref(alphas);
    if (level) pixman_image_unref(level);
    // The scratch mask starts at the first drawn pixel, so the texture offset no longer applies.
    mx = my = 0;
  }
  if (colours && dst && mask)
    pixman_image_composite32(PIXMAN_OP_OVER, colours, mask, dst, src.x + x0 - x, src.y + y0 - y, mx, my, x0, y0,
                             x1 - x0, y1 - y0);
  for (pixman_image_t* img : {colours, dst, mask})
    if (img) pixman_image_unref(img);
  // Unlocked last, since the pixman images borrow the locked pixels.
  SDL_UnlockTexture(texture);
}
#else
// Null here makes Finish hand the text renderer and runs no frame to blend into.
SDL_Surface* StraightBlendTarget(SDL_Surface*) { return nullptr; }
void BlendStraight(SDL_Renderer*, SDL_Surface*, SDL_Texture*, int, int, SDL_Rect, int, int, bool, int,
                   std::vector<std::uint8_t>&) {}
#endif

}  // namespace vellaro::sdl
