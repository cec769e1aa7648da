#pragma once
// Glyph coverage packed into pages, with one pre-coloured texture per page and colour in use.
//
// The software renderer blends a colour-modulated texture several times slower than a plain one,
// so each colour a text is drawn in gets its own copy of the page with the colour baked in;
// copies are then drawn unmodulated. (The headless frame blends straight from the coverage: only
// composing runs and gradient copies ask for the copies there.) At most kMaxTinted copies are
// kept, the least lately used going first. Pages fill by shelves; a texture catches up with
// glyphs added after it was made the next time it is asked for.
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/canvas.h"

namespace vellaro::sdl {

struct AtlasGlyph {
  int page = -1;  // -1: nothing to draw (a space)
  int x = 0, y = 0, w = 0, h = 0;  // place in the page, pixels
  int left = 0, top = 0;           // bitmap offset from the pen position (top grows upward)
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 512;
  // Coloured page copies kept at once (a run in an outline, a face and a gradient: three).
  static constexpr std::size_t kMaxTinted = 4;

  explicit GlyphAtlas(SDL_Renderer* renderer) : renderer_(renderer) {}
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;
  ~GlyphAtlas();

  // Stores an 8-bit coverage bitmap (w×h, rows `pitch` bytes apart) and tells where it went.
  AtlasGlyph Add(const std::uint8_t* coverage, int pitch, int w, int h, int left, int top);
  // Page `page` with its glyphs in colour `c` (alpha = coverage); null if it cannot be made.
  SDL_Texture* Texture(int page, Color c);
  int PageWidth(int page) const { return pages_[page].w; }
  // Page `page`'s coverage, PageWidth bytes a row.
  const std::uint8_t* Coverage(int page) const { return pages_[page].coverage.data(); }
  int PageHeight(int page) const { return pages_[page].h; }

 private:
  struct Tinted {
    Color color;
    SDL_Texture* texture = nullptr;
    std::size_t uploaded = 0;  // glyphs of the page already in this texture
    std::uint64_t used = 0;    // when it was last asked for
  };
  struct Page {
    int w = 0, h = 0;
    std::vector<std::uint8_t> coverage;
    std::vector<SDL_Rect> glyphs;  // in the order they were added
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;
    std::vector<Tinted> tinted;
  };

  bool Fits(const Page& p, int w, int h) const;
  // Uploads part r of the page in t's colour, through a scratch buffer freed after.
  void Upload(const Page& p, Tinted& t, const SDL_Rect& r);
  // Drops the least lately used coloured copies beyond kMaxTinted − 1.
  void MakeRoom();

  SDL_Renderer* renderer_;
  std::vector<Page> pages_;
  std::uint64_t uses_ = 0;
};

}  // namespace vellaro::sdl
