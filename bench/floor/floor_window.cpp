// The least a start in a window can cost: the app's window (same size rule, flags, renderer
// choice and logical size), one frame cleared and presented.
#include <SDL.h>

#include "bench/floor/floor_clock.h"

int main() {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect bounds;
  int h = 1080 * 3 / 4;
  if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.h > 0) h = bounds.h * 8 / 10;
  const int w = h * 600 / 1080;
  SDL_Window* win = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) return 1;
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  if (!r) r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return 1;
  SDL_RenderSetLogicalSize(r, 600, 1080);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  PrintFirstFrame();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
