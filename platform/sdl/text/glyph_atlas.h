#pragma once
// Glyph coverage packed into pages, and for each page one white texture whose alpha is that
// coverage, tinted at draw time.
//
// The coverage is what the frame's own blending reads (pixman's glyph loops headless, the tinted
// blend of tinted_glyph_blend.h when runs are composed on the software renderer); the texture is
// for what the renderer draws itself (every copy on a GPU's renderer, tinted by its vertex
// colour; gradient, rotated and mirrored copies on the software one). It is made the first time
// a page is drawn by the renderer and catches up with glyphs added since the next time it is
// asked for; its upload buffer lives for one upload. Pages fill by shelves.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vellaro::sdl {

struct AtlasGlyph {
  int page = -1;  // -1: nothing to draw (a space)
  int x = 0, y = 0, w = 0, h = 0;  // place in the page, pixels
  int left = 0, top = 0;           // bitmap offset from the pen position (top grows upward)
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 512;

  explicit GlyphAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  ~GlyphAtlas();

  // Stores an 8-bit coverage bitmap (w×h, rows `pitch` bytes apart) and tells where it went.
  AtlasGlyph Add(const std::uint8_t* coverage, int pitch, int w, int h, int left, int top);
  // Page `page` as a white texture with alpha = coverage; null if it cannot be made.
  SDL_Texture* Texture(int page);
  // A page's size; its width is a multiple of 4, so pixman can read the coverage as it is.
  int PageWidth(int page) const { return pages_[page].w; }
  int PageHeight(int page) const { return pages_[page].h; }
  // Page `page`'s coverage, PageWidth bytes a row.
  const std::uint8_t* Coverage(int page) const { return pages_[page].coverage.data(); }

 private:
  struct Page {
    int w = 0, h = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<SDL_Rect> glyphs;  // in the order they were added
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;
    SDL_Texture* texture = nullptr;
    std::size_t uploaded = 0;  // glyphs of the page already in the texture
  };

  bool Fits(const Page& p, int w, int h) const;
  // Uploads part r of the page's coverage into its texture.
  void Upload(const Page& p, const SDL_Rect& r);

  SDL_Renderer* renderer_;
  std::vector<Page> pages_;
};

}  // namespace vellaro::sdl
