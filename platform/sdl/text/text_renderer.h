#pragma once
// Text drawing: the three fonts, shaped by HarfBuzz, rasterised by FreeType into glyph atlases at
// the pixel size they are shown, drawn as one geometry batch per text copy.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/text/glyph_atlas.h"

namespace vellaro::sdl {

// The size of a text block in GUI units.
struct TextExtent {
  double w = 0, h = 0;
};

class TextRenderer {
 public:
  // Checks fnt_titulo, fnt_texto and fnt_chuli in `assets_dir`/fonts; throws AssetError naming a
  // font file that is missing or unreadable. They are opened by the first call that needs them.
  explicit TextRenderer(const std::string& assets_dir);
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;
  ~TextRenderer();
  // Opens the fonts now, if no text has yet (the page does it between its first frames); false
  // if one cannot be read, then fault() says which and why and every text draws nothing.
  bool Open();
  // Starts opening the fonts on a thread of its own (the desktop's run, right after its first
  // frame): the first call that needs them waits for it instead of opening them itself.
  void OpenAhead();
  // Empty while the fonts are still being opened ahead.
  const std::string& fault() const;

  // The renderer the atlases belong to (call before drawing; atlases are dropped on a change).
  void SetRenderer(SDL_Renderer* renderer);
  // Output pixels per GUI unit; glyphs are rasterised at base size × scale × this. A change
  // drops every atlas and shaping result, since they are all keyed by pixel size.
  void SetOutputScale(double scale);
  // How far, in output pixels, vertices are moved away from zero (see Submit): a scaled
  // renderer that truncates coordinates then lands exactly on the intended pixel.
  void SetPixelNudge(double nudge) { nudge_ = nudge; }
  // The language every text is shaped in (a two-letter code; empty: none, HarfBuzz's default).
  // A change drops every shaping result.
  void SetLanguage(const std::string& code);

  // The headless frame (xRGB, the renderer's target), where copies are blended straight by
  // pixman's glyph loops rather than SDL's per-pixel blit (see BlendIntoFrame); null: none.
  void SetFrame(SDL_Surface* frame) { frame_ = frame; }
  // Draws one copy onto the renderer's output, in GUI units.
  void Draw(const TextDraw& t);
  // Draws one copy into a target whose pixel (0, 0) is output pixel (origin_x, origin_y), at
  // scale 1: the same glyphs on the same pixel grid as Draw, for composing runs of copies.
  void DrawAt(const TextDraw& t, int origin_x, int origin_y);
  // Whether ComposeOnCpu takes this copy (else only the renderer composes it, by DrawAt).
  bool ComposesOnCpu(const TextDraw& t) const;
  // Blends one copy, on the CPU, over `pixels` (w×h ARGB words of a target, whose pixel (0, 0)
  // is output pixel (origin_x, origin_y)): the same glyphs, pixels and blending as DrawAt into
  // that target, with no target to draw in or read back. False (nothing done) for a copy
  // ComposesOnCpu refuses.
  bool ComposeOnCpu(const TextDraw& t, int origin_x, int origin_y, std::uint32_t* pixels, int w, int h);
  // The output pixels a copy's glyph quads cover (with a pixel to spare); false if it draws
  // nothing.
  bool Bounds(const TextDraw& t, SDL_Rect* out);
  // Shapes the copy's lines and rasterises its glyphs, stopping once `budget` glyphs were
  // rasterised (see prepared): true when the copy is ready to draw without either.
  bool Prepare(const TextDraw& t, long budget);
  // Lines shaped and glyphs rasterised so far: what a copy's first drawing or measuring costs
  // beyond blending.
  long prepared() const { return prepared_; }
  // The straightforward way, kept as the benchmark's baseline: shapes, rasterises every glyph
  // into a fresh surface and blits it, every call. Same layout as Draw.
  void DrawUncached(const TextDraw& t);
  TextExtent Measure(const TextDraw& t);
  // Whether `font` has a glyph for every character of `utf8` (line breaks aside); the characters
  // it lacks go to *missing.
  bool Covers(const std::string& font, const std::string& utf8, std::string* missing);
  // The glyph ids one line shapes to in `font` (for tests: which forms the language took).
  std::vector<unsigned> ShapedGlyphIds(const std::string& font, const std::string& line);

 private:
  struct Font {
    std::string name, path;
    double base_px = 0;
    FT_Face face = nullptr;
    hb_face_t* hb_face = nullptr;
    long size_w64 = -1, size_h64 = -1;  // the size FreeType is set to
  };
  struct ShapedGlyph {
    unsigned gid = 0;
    int x64 = 0, y64 = 0;  // pen position of the glyph, 26.6 pixels (y up)
  };
  struct ShapedLine {
    std::vector<ShapedGlyph> glyphs;
    int width64 = 0;
  };
  // One font at one pixel size: metrics, shaping, atlas.
  struct SizedFont {
    SizedFont(Font* f, SDL_Renderer* r) : font(f), atlas(r) {}
    ~SizedFont();
    Font* font;
    long w64 = 0, h64 = 0;
    hb_font_t* hb = nullptr;
    double ascender = 0, line_height = 0, baseline = 0;  // pixels; baseline below a line's top
    GlyphAtlas atlas;
    std::unordered_map<unsigned, AtlasGlyph> glyphs;
    std::unordered_map<std::string, ShapedLine> lines;
  };
  // Where a text copy's lines go, in output pixels relative to the anchor (before rotation).
  struct Layout {
    SizedFont* sized = nullptr;
    std::vector<const ShapedLine*> lines;
    std::vector<ShapedLine> owned;  // the uncached path's own shaping
    std::vector<double> line_x;     // left end of each line
    double top = 0, height = 0, width = 0;
  };

  void Release();
  void AddFont(const std::string& assets_dir, const std::string& name, const std::string& file,
               double base_px);
  void OpenFace(Font& f);
  Font* Find(const std::string& name);
  void UseSize(Font& f, long w64, long h64);
  SizedFont* Sized(Font& f, long w64, long h64);
  void ShapeInto(SizedFont& sf, const std::string& line, ShapedLine* out);
  const ShapedLine& Shape(SizedFont& sf, const std::string& line);
  const AtlasGlyph& Glyph(SizedFont& sf, unsigned gid);
  bool LayOut(const TextDraw& t, bool cached, Layout* out);
  // Lays out one copy's glyph quads, in output pixels, into the per-page batches below; false if
  // there is nothing to draw.
  bool Build(const TextDraw& t);
  // Blends the copy last built into frame_, glyph by glyph through pixman (a solid colour
  // through each glyph's coverage, at any output scale: the batches are in output pixels);
  // false, having drawn nothing, for a copy ComposesOnCpu refuses or with no frame.
  bool BlendIntoFrame(const TextDraw& t);
  // Blends the copy last built over `dst` (a pixman image whose pixel (0, 0) is output pixel
  // (origin_x, origin_y)): each glyph's coverage as the mask of the copy's colour (no gradient).
  bool BlendGlyphs(void* dst, int origin_x, int origin_y);
  // Draws the batches with every position p mapped to (p − origin, nudged) / divisor.
  void Submit(double origin_x, double origin_y, double nudge, double divisor);

  FT_Library ft_ = nullptr;
  // Opening ahead: the thread, and whether it is still at work (what it writes, the fonts and
  // fault_, is read only once it is done).
  std::thread opening_;
  std::atomic<bool> opening_busy_{false};
  long prepared_ = 0;
  std::string fault_;
  std::vector<std::unique_ptr<Font>> fonts_;
  SDL_Renderer* renderer_ = nullptr;
  double scale_ = 1, nudge_ = 0;
  bool gpu_ = false;
  SDL_Surface* frame_ = nullptr;  // the renderer is not SDL's software one (see ComposeOnCpu)
  std::map<std::tuple<Font*, long, long>, std::unique_ptr<SizedFont>> sized_;
  hb_buffer_t* buffer_ = nullptr;
  hb_language_t language_ = HB_LANGUAGE_INVALID;
  struct Point {
    double x, y;
  };
  // The batches of the copy last built: per atlas page, reused between copies.
  SizedFont* batch_ = nullptr;
  std::vector<std::vector<SDL_Vertex>> vertices_;
  std::vector<std::vector<Point>> positions_;  // output pixels, exact
  std::vector<std::vector<int>> indices_;
};

}  // namespace vellaro::sdl
