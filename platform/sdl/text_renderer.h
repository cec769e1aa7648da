#pragma once
// Text drawing: the three fonts, shaped by HarfBuzz, rasterised by FreeType into glyph atlases at
// the pixel size they are shown, drawn as one geometry batch per text copy.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/glyph_atlas.h"

namespace vellaro::sdl {

// The size of a text block in GUI units.
struct TextExtent {
  double w = 0, h = 0;
};

class TextRenderer {
 public:
  // Opens fnt_titulo, fnt_texto and fnt_chuli from `assets_dir`/fonts; throws AssetError naming a
  // font file that is missing or unreadable.
  explicit TextRenderer(const std::string& assets_dir);
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;
  ~TextRenderer();

  // The renderer the atlases belong to (call before drawing; atlases are dropped on a change).
  void SetRenderer(SDL_Renderer* renderer);
  // Output pixels per GUI unit; glyphs are rasterised at base size × scale × this. A change
  // drops every atlas and shaping result, since they are all keyed by pixel size.
  void SetOutputScale(double scale);
  // Extra offset, in output pixels, added to every vertex: a scaled renderer that truncates
  // coordinates then lands exactly on the intended pixel.
  void SetPixelNudge(double nudge) { nudge_ = nudge; }

  void Draw(const TextDraw& t);
  // The straightforward way, kept as the benchmark's baseline: shapes, rasterises every glyph
  // into a fresh surface and blits it, every call. Same layout as Draw.
  void DrawUncached(const TextDraw& t);
  TextExtent Measure(const TextDraw& t);
  // Whether `font` has a glyph for every character of `utf8` (line breaks aside); the characters
  // it lacks go to *missing.
  bool Covers(const std::string& font, const std::string& utf8, std::string* missing);

 private:
  struct Font {
    std::string name;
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
  void OpenFont(const std::string& assets_dir, const std::string& name, const std::string& file,
                double base_px);
  Font* Find(const std::string& name);
  void UseSize(Font& f, long w64, long h64);
  SizedFont* Sized(Font& f, long w64, long h64);
  void ShapeInto(SizedFont& sf, const std::string& line, ShapedLine* out);
  const ShapedLine& Shape(SizedFont& sf, const std::string& line);
  const AtlasGlyph& Glyph(SizedFont& sf, unsigned gid);
  bool LayOut(const TextDraw& t, bool cached, Layout* out);

  FT_Library ft_ = nullptr;
  std::vector<std::unique_ptr<Font>> fonts_;
  SDL_Renderer* renderer_ = nullptr;
  double scale_ = 1, nudge_ = 0;
  std::map<std::tuple<Font*, long, long>, std::unique_ptr<SizedFont>> sized_;
  hb_buffer_t* buffer_ = nullptr;
  std::vector<std::vector<SDL_Vertex>> vertices_;  // per atlas page, reused between copies
  std::vector<std::vector<int>> indices_;
};

}  // namespace vellaro::sdl
