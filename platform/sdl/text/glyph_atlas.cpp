#include "platform/sdl/text/glyph_atlas.h"

#include <algorithm>
#include <cstring>

namespace vellaro::sdl {
namespace {
constexpr int kGap = 1;  // empty pixels around each glyph, so neighbours never bleed in
}

GlyphAtlas::~GlyphAtlas() {
  for (auto& p : pages_)
    for (auto& t : p.tinted)
      if (t.texture) SDL_DestroyTexture(t.texture);
}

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
    p.w = std::max(kPageSize, w + 2 * kGap);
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

void GlyphAtlas::Upload(const Page& p, Tinted& t, const SDL_Rect& r) {
  std::vector<std::uint32_t> scratch(static_cast<std::size_t>(r.w) * r.h);
  const std::uint32_t rgb = (std::uint32_t(t.color.r) << 16) | (std::uint32_t(t.color.g) << 8) |
                            std::uint32_t(t.color.b);
  for (int y = 0; y < r.h; ++y) {
    const std::uint8_t* src = &p.coverage[static_cast<std::size_t>(r.y + y) * p.w + r.x];
    std::uint32_t* dst = &scratch[static_cast<std::size_t>(y) * r.w];
    for (int x = 0; x < r.w; ++x) dst[x] = (std::uint32_t(src[x]) << 24) | rgb;
  }
  SDL_UpdateTexture(t.texture, &r, scratch.data(), r.w * 4);
}

SDL_Texture* GlyphAtlas::Texture(int page, Color c) {
  Page& p = pages_[page];
  auto it = std::find_if(p.tinted.begin(), p.tinted.end(), [&](const Tinted& t) { return t.color == c; });
  if (it == p.tinted.end()) {
    MakeRoom();
    Tinted t;
    t.color = c;
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.w, p.h);
    if (!t.texture) return nullptr;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
    Upload(p, t, SDL_Rect{0, 0, p.w, p.h});
    t.uploaded = p.glyphs.size();
    t.used = ++uses_;
    p.tinted.push_back(t);
    return t.texture;
  }
  it->used = ++uses_;
  for (; it->uploaded < p.glyphs.size(); ++it->uploaded) Upload(p, *it, p.glyphs[it->uploaded]);
  return it->texture;
}

void GlyphAtlas::MakeRoom() {
  for (;;) {
    std::size_t count = 0;
    Page* oldest_page = nullptr;
    std::vector<Tinted>::iterator oldest;
    for (Page& p : pages_)
      for (auto it = p.tinted.begin(); it != p.tinted.end(); ++it, ++count)
        if (!oldest_page || it->used < oldest->used) oldest_page = &p, oldest = it;
    if (count < kMaxTinted) return;
    SDL_DestroyTexture(oldest->texture);
    oldest_page->tinted.erase(oldest);
  }
}

}  // namespace vellaro::sdl
