// Reading the current frame back: PNG screenshots and single pixels.
#include <algorithm>
#include <cmath>

#include "platform/sdl/pictures/png_file.h"
#include "platform/sdl/sdl_backend_impl.h"

namespace vellaro::sdl {

// Returns a new surface that the caller must free, or null with the reason in `error` when one is
// given. With a `target` the frame is copied at its own size; without one it is read from the
// window and scaled.
SDL_Surface* SdlBackend::Impl::Capture(std::string* error) {
  FlushDrawing();
  auto fail = [&](const std::string& what) -> SDL_Surface* {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (target) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, 32, kTargetFormat);
    if (!frame) return fail("cannot make a frame surface");
    // The renderer may still hold queued calls, and the blit reads the surface's memory directly,
    // so they have to be carried out first.
    SDL_RenderFlush(renderer);
    SDL_BlitSurface(target, nullptr, frame, nullptr);
    return frame;
  }
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, frame_h, 32, kTargetFormat);
  if (!frame) return fail("cannot make a frame surface");
  // Window: read the letterboxed picture (the renderer's viewport, in output pixels) and scale
  // it to GUI size.
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer, &ow, &oh);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer, &sx, &sy);
  // The inner max keeps the upper bound at 1 or more, since std::clamp needs its bounds in order
  // even if the output size came back as 0. A scaled width of 1279.5 becomes 1279, so no partly
  // covered column is read.
  const int pw = std::clamp(static_cast<int>(std::floor(kWidth * sx)), 1, std::max(ow, 1));
  const int ph = std::clamp(static_cast<int>(std::floor(kHeight * sy)), 1, std::max(oh, 1));
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, std::max(ow, 1), std::max(oh, 1), 32, kTargetFormat);
  if (!full) {
    SDL_FreeSurface(frame);
    return fail("cannot make a capture surface");
  }
  // Without a rectangle SDL reads from the viewport's corner, so the picture starts at 0, 0 in
  // `full`, whatever bars lie around it on screen.
  if (SDL_RenderReadPixels(renderer, nullptr, kTargetFormat, full->pixels, full->pitch) != 0) {
    SDL_FreeSurface(full);
    SDL_FreeSurface(frame);
    return fail("cannot read the window's pixels");
  }
  SDL_Rect src{0, 0, pw, ph};
  SDL_BlitScaled(full, &src, frame, nullptr);
  SDL_FreeSurface(full);
  return frame;
}

// Each surface is released as soon as the next one has been made from it, so every early return
// leaves nothing to free.
bool SdlBackend::SavePng(const std::string& path, std::string* error) {
  SDL_Surface* frame = impl_->Capture(error);
  if (!frame) return false;
  // Opaque RGB keeps screenshots small.
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(frame, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(frame);
  if (!rgb) {
    if (error) *error = std::string("cannot convert the frame: ") + SDL_GetError();
    return false;
  }
  // The pitch goes along because rows can be padded: five RGB pixels take 15 bytes, but SDL starts
  // rows at multiples of four.
  const bool ok = WritePngRgb(path, rgb->w, rgb->h, static_cast<const std::uint8_t*>(rgb->pixels), rgb->pitch, error);
  SDL_FreeSurface(rgb);
  return ok;
}

// Black stands for a point outside the frame and for a failed capture alike, so callers can't tell
// these from a black pixel. With a `target` the pixel is read in place; in a window each call
// captures the whole frame, which is costly in a loop.
Color SdlBackend::PixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= impl_->frame_h) return kBlack;
  SDL_Surface* frame = nullptr;
  SDL_Surface* owned = nullptr;
  if (impl_->target) {
    impl_->FlushDrawing();
    SDL_RenderFlush(impl_->renderer);
    frame = impl_->target;
  } else {
    frame = owned = impl_->Capture(nullptr);
    if (!frame) return kBlack;
  }
  SDL_LockSurface(frame);
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(row[x], frame->format, &r, &g, &b);
  SDL_UnlockSurface(frame);
  // `owned` is set only for a captured copy; the target belongs to the backend and must outlive
  // this call.
  if (owned) SDL_FreeSurface(owned);
  return Color{r, g, b};
}

// Pixels come row by row from the top without padding, so (x, y) is at y × w + x. The result is
// empty when drawing goes to a window.
std::vector<std::uint32_t> SdlBackend::FramePixels() {
  std::vector<std::uint32_t> out;
  SDL_Surface* frame = impl_->target;
  if (!frame) return out;
  impl_->FlushDrawing();
  SDL_RenderFlush(impl_->renderer);
  out.reserve(static_cast<std::size_t>(frame->w) * frame->h);
  for (int y = 0; y < frame->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
    for (int x = 0; x < frame->w; ++x) out.push_back(row[x] & 0xffffff);  // the unused byte aside
  }
  return out;
}

// DrawPlanned and DrawKeepingBase add to this count: w × h for a whole frame, or the size of each
// redrawn area.
long SdlBackend::redrawn_pixels() const { return impl_->redrawn_pixels; }

}  // namespace vellaro::sdl
