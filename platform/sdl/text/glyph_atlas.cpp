/*
 * Places glyph bitmaps into pages in memory and brings their textures up to date when asked. Add
 * touches no texture; Texture creates one or sends the glyphs added since its last call. New
 * glyphs go to the last page alone, so space left on earlier pages stays unused.
 */
#include "platform/sdl/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace vellaro::sdl {
namespace {
constexpr int kGap = 1;  // empty pixels around each glyph, so neighbours never bleed in
}

GlyphAtlas::~GlyphAtlas() {
  for (auto& p : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

// Tries the current shelf, then a new one below it; a glyph wider than the page fails on both.
bool GlyphAtlas::Fits(const Page& p, int w, int h) const {
  const bool same_shelf = p.shelf_x + w + kGap <= p.w;
  const int x = same_shelf ? p.shelf_x : kGap;
  const int y = same_shelf ? p.shelf_y : p.shelf_y + p.shelf_h;
  return x + w + kGap <= p.w && y + h + kGap <= p.h;
}

AtlasGlyph GlyphAtlas::Add(const std::uint8_t* coverage, int pitch, int w, int h, int left, int top) {
  AtlasGlyph g;
  g.left = left, g.top = top;
  if (w <= 0 || h <= 0) return g;
  if (pages_.empty() || !Fits(pages_.back(), w, h)) {
    Page p;
    // An oversized glyph gets a page large enough for it. The width is rounded up to a multiple of
    // 4: w = 601 needs 603 and gets 604.
    p.w = (std::max(kPageSize, w + 2 * kGap) + 3) & ~3;
    p.h = std::max(kPageSize, h + 2 * kGap);
    p.shelf_x = p.shelf_y = kGap;
    p.coverage.assign(static_cast<std::size_t>(p.w) * p.h, 0);
    pages_.push_back(std::move(p));
  }
  Page& p = pages_.back();
  if (p.shelf_x + w + kGap > p.w) {  // next shelf
    p.shelf_x = kGap;
    p.shelf_y += p.shelf_h;
    p.shelf_h = 0;
  }
  g.page = static_cast<int>(pages_.size()) - 1;
  g.x = p.shelf_x, g.y = p.shelf_y, g.w = w, g.h = h;
  for (int row = 0; row < h; ++row) {
    std::memcpy(&p.coverage[static_cast<std::size_t>(g.y + row) * p.w + g.x], coverage + row * pitch, w);
  }
  p.glyphs.push_back({g.x, g.y, w, h});
  p.shelf_x += w + kGap;
  p.shelf_h = std::max(p.shelf_h, h + kGap);
  return g;
}

void GlyphAtlas::Upload(const Page& p, const SDL_Rect& r) {
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(r.w) * r.h);
  for (int y = 0; y < r.h; ++y) {
    const std::uint8_t* src = &p.coverage[static_cast<std::size_t>(r.y + y) * p.w + r.x];
    std::uint32_t* dst = &scratch[static_cast<std::size_t>(y) * r.w];
    for (int x = 0; x < r.w; ++x) dst[x] = (std::uint32_t(src[x]) << 24) | 0xffffffu;
  }
  SDL_UpdateTexture(p.texture, &r, scratch.data(), r.w * 4);
}

SDL_Texture* GlyphAtlas::Texture(int page) {
  Page& p = pages_[page];
  if (!p.texture) {
    p.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    if (!p.texture) return nullptr;
    SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeNearest);
    // The whole page goes up the first time, so the gaps between glyphs are set to zero alpha;
    // later uploads send just the glyph rectangles.
    Upload(p, SDL_Rect{0, 0, p.w, p.h});
    p.uploaded = p.glyphs.size();
  }
  for (; p.uploaded < p.glyphs.size(); ++p.uploaded) Upload(p, p.glyphs[p.uploaded]);
  return p.texture;
}

}  // namespace vellaro::sdl
