/*
 * Saves a pixel buffer as a PNG by wrapping it in a temporary SDL surface.
 */
#include "platform/sdl/png_file.h"

#include <SDL.h>
#include <SDL_image.h>

namespace vellaro::sdl {

bool WritePng(const std::string& path, int w, int h, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
  // Widened before multiplying, so the product is not taken in int; 3x2 pixels need exactly 24
  // bytes.
  if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * h * 4) {
    if (error) *error = "WritePng: pixel buffer does not match the size";
    return false;
  }
  // The surface borrows `rgba` rather than copying it, so freeing it leaves the pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), w, h,
                                                      32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    if (error) *error = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok && error) *error = "cannot write " + path + ": " + SDL_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace vellaro::sdl
