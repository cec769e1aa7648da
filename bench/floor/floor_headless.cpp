// The least a headless start can cost: SDL's software renderer on the same 600×1080 offscreen
// target the app draws on, one frame cleared and flushed.
#include <SDL.h>

#include "bench/floor/floor_clock.h"

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 600, 1080, 32, SDL_PIXELFORMAT_RGB888);
  if (!target) return 1;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderFlush(r);
  PrintFirstFrame();
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return 0;
}
