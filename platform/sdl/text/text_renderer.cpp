/*
 * Turns text into glyph quads and draws them by one of several routes. LayOut splits and shapes
 * the lines with a SizedFont, a font at one pixel size that holds its shaped lines and glyph
 * atlas; Build places the glyphs and fills vertices_, positions_, indices_ and batch_. Draw,
 * DrawAt, ComposeOnCpu and Bounds run Build and then use that shared batch, which the next Build
 * overwrites. DrawUncached goes from LayOut straight to a surface of its own. Fonts open on first
 * use or in the thread of OpenAhead, and Open waits for that thread.
 */
#include "platform/sdl/text/text_renderer.h"

#include "platform/sdl/below_drawing.h"

#if VELLARO_HAS_PIXMAN
#include <pixman.h>

#include "platform/sdl/render/frame_image.h"
#endif

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/sdl/asset_error.h"
#include "platform/sdl/text/font_file.h"
#include "platform/sdl/text/tinted_glyph_blend.h"
#include "platform/utf8.h"

namespace vellaro::sdl {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::size_t kMaxCachedLines = 4096;  // per font and size; the app shows far fewer

// The result starts with one line, so an empty string still takes up a line's height. "a\r\nb"
// gives "a" and "b", and a trailing newline adds an empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  return lines;
}

Uint8 Channel(double v) { return static_cast<Uint8>(std::clamp(std::lround(v), 0L, 255L)); }

// t is clamped, so ink above or below the gradient's span takes the end colour. From 100 to 200 at
// t = 0.25 a channel gets 125; alpha is passed through.
SDL_Color Mix(Color a, Color b, double t, Uint8 alpha) {
  t = std::clamp(t, 0.0, 1.0);
  return SDL_Color{Channel(a.r + (b.r - a.r) * t), Channel(a.g + (b.g - a.g) * t),
                   Channel(a.b + (b.b - a.b) * t), alpha};
}

// Copies a FreeType bitmap as 8-bit coverage (grey as is, one-bit expanded).
bool Coverage(const FT_Bitmap& bm, std::vector<std::uint8_t>* out) {
  const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
  out->assign(static_cast<std::size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const unsigned char* row = bm.buffer + y * bm.pitch;
    for (int x = 0; x < w; ++x) {
      std::uint8_t v = 0;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Scales a bitmap with fewer grey levels up to 0..255: with 17 levels, 8 becomes 8 * 255 /
        // 16 = 127.
        v = bm.num_grays == 256 ? row[x] : static_cast<std::uint8_t>(row[x] * 255 / (bm.num_grays - 1));
      } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      } else {
        return false;
      }
      (*out)[static_cast<std::size_t>(y) * w + x] = v;
    }
  }
  return true;
}

std::string Describe(char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
  std::string out = "\"";
  out.append(EncodeUtf8(c)).append("\" (").append(code).append(")");
  return out;
}

}  // namespace

TextRenderer::SizedFont::~SizedFont() {
  if (hb) hb_font_destroy(hb);
}

// The files are checked here (a bad font stops the run before its first frame); FreeType and
// HarfBuzz read them when the first text needs a font (Open), so a first frame without text
// waits for neither.
TextRenderer::TextRenderer(const std::string& assets_dir) {
  AddFont(assets_dir, "fnt_titulo", "fnt_titulo.ttf", 44);
  AddFont(assets_dir, "fnt_texto", "fnt_texto.ttf", 40);
  AddFont(assets_dir, "fnt_chuli", "fnt_chuli.otf", 124);
}

TextRenderer::~TextRenderer() {
  // The thread writes to this object, and destroying a std::thread that is still joinable would
  // end the program.
  if (opening_.joinable()) opening_.join();
  Release();
}

void TextRenderer::Release() {
  // Order matters: the sized fonts refer to the faces, and FT_Done_FreeType would destroy faces
  // still open, so they are closed before it. Pointers are set to null because the destructor
  // calls this again after a failed Open.
  sized_.clear();
  for (auto& f : fonts_) {
    if (f->hb_face) hb_face_destroy(f->hb_face);
    if (f->face) FT_Done_Face(f->face);
    f->hb_face = nullptr;
    f->face = nullptr;
  }
  if (buffer_) hb_buffer_destroy(buffer_);
  buffer_ = nullptr;
  if (ft_) FT_Done_FreeType(ft_);
  ft_ = nullptr;
}

void TextRenderer::AddFont(const std::string& assets_dir, const std::string& name, const std::string& file,
                           double base_px) {
  const std::string path = (std::filesystem::path(assets_dir) / "fonts" / file).string();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw AssetError("missing font " + path);
  if (!std::filesystem::is_regular_file(path, ec)) throw AssetError("font " + path + " is not a file");
  if (const std::string problem = FontFileProblem(path); !problem.empty())
    throw AssetError("font " + path + ": " + problem);
  // Held by pointer so that its address stays the same as fonts_ grows; sized_ uses that address
  // in its key.
  auto f = std::make_unique<Font>();
  f->name = name;
  f->path = path;
  f->base_px = base_px;
  fonts_.push_back(std::move(f));
}

void TextRenderer::OpenAhead() {
  if (ft_ || !fault_.empty() || opening_.joinable()) return;
  // Set before the thread starts, so that fault() does not read fault_ while Open may be writing
  // it. The release store at the end pairs with the acquire load there and makes the finished text
  // visible.
  opening_busy_ = true;
  opening_ = std::thread([this] {
    RunBelowDrawing();
    Open();
    opening_busy_.store(false, std::memory_order_release);
  });
}

// Does not wait: while the thread is at work it reports no fault, so an empty string can mean that
// the outcome is still open.
const std::string& TextRenderer::fault() const {
  static const std::string kNone;
  return opening_busy_.load(std::memory_order_acquire) ? kNone : fault_;
}

bool TextRenderer::Open() {
  // Open also runs on the opening thread itself, which cannot join itself. For another caller the
  // join makes ft_ and fault_ settled before they are read.
  if (opening_.joinable() && opening_.get_id() != std::this_thread::get_id()) opening_.join();
  if (ft_ || !fault_.empty()) return fault_.empty();
  try {
    if (FT_Init_FreeType(&ft_) != 0) {
      ft_ = nullptr;
      throw std::runtime_error("cannot start the FreeType library");
    }
    buffer_ = hb_buffer_create();
    for (auto& f : fonts_) OpenFace(*f);
  } catch (const std::exception& e) {
    // A half-opened set is undone, and the failure is final: with fault_ filled, later calls
    // return false without another try.
    Release();
    fault_ = e.what();
  }
  return fault_.empty();
}

void TextRenderer::OpenFace(Font& f) {
  const std::string& path = f.path;
  if (const FT_Error err = FT_New_Face(ft_, path.c_str(), 0, &f.face); err != 0) {
    f.face = nullptr;
    throw AssetError("cannot read font " + path + " (FreeType error " + std::to_string(err) + ")");
  }
  if (!FT_IS_SCALABLE(f.face)) throw AssetError("font " + path + " is not a scalable font");
  // HarfBuzz reads the file apart from FreeType. On failure it gives an empty blob or face rather
  // than null, which shows as a glyph count of zero. The face keeps its own reference to the blob.
  hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
  f.hb_face = hb_face_create(blob, 0);
  hb_blob_destroy(blob);
  if (hb_face_get_glyph_count(f.hb_face) == 0) throw AssetError("cannot shape with font " + path);
}

void TextRenderer::SetRenderer(SDL_Renderer* renderer) {
  // The atlases hold textures of the old renderer, so they have to go while that renderer still
  // exists.
  if (renderer != renderer_) sized_.clear();
  renderer_ = renderer;
  SDL_RendererInfo info{};
  gpu_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
}

void TextRenderer::SetOutputScale(double scale) {
  // Glyphs are rasterised at output pixels, so a new scale makes the sized fonts useless. Zero and
  // negative values are ignored, as scale_ is also a divisor in Measure and Draw.
  if (scale <= 0 || scale == scale_) return;
  scale_ = scale;
  sized_.clear();
}

void TextRenderer::SetLanguage(const std::string& code) {
  const hb_language_t language =
      code.empty() ? HB_LANGUAGE_INVALID : hb_language_from_string(code.c_str(), static_cast<int>(code.size()));
  // HarfBuzz keeps one pointer per language, so comparing pointers is enough. Language affects
  // shaping alone: the lines are dropped while the glyphs, stored by glyph id, stay.
  if (language == language_) return;
  language_ = language;
  for (auto& [key, sized] : sized_) sized->lines.clear();
}

std::vector<unsigned> TextRenderer::ShapedGlyphIds(const std::string& font, const std::string& line) {
  std::vector<unsigned> ids;
  Font* f = Find(font);
  if (!f) return ids;
  const long px64 = std::lround(f->base_px * 64);
  ShapedLine shaped;
  ShapeInto(*Sized(*f, px64, px64), line, &shaped);
  for (const ShapedGlyph& g : shaped.glyphs) ids.push_back(g.gid);
  return ids;
}

TextRenderer::Font* TextRenderer::Find(const std::string& name) {
  if (!Open()) return nullptr;
  for (auto& f : fonts_)
    if (f->name == name) return f.get();
  return nullptr;
}

// A face has one current size shared by the font's SizedFonts, so it must be set before a glyph is
// loaded. At 72 dpi a point is a pixel, so 44 pixels is passed as 44 * 64 = 2816.
void TextRenderer::UseSize(Font& f, long w64, long h64) {
  if (f.size_w64 == w64 && f.size_h64 == h64) return;
  FT_Set_Char_Size(f.face, w64, h64, 72, 72);
  f.size_w64 = w64, f.size_h64 = h64;
}

TextRenderer::SizedFont* TextRenderer::Sized(Font& f, long w64, long h64) {
  auto& slot = sized_[{&f, w64, h64}];
  if (!slot) {
    auto sf = std::make_unique<SizedFont>(&f, renderer_);
    sf->w64 = w64, sf->h64 = h64;
    UseSize(f, w64, h64);
    const FT_Size_Metrics& m = f.face->size->metrics;
    sf->ascender = m.ascender / 64.0;
    const double descender = -m.descender / 64.0;  // FreeType's descender is negative
    // With ascender 30, descender 10 and height 46 the gap is 6, so the baseline lies 3 + 30 = 33
    // below the line's top. The max keeps the gap from being negative.
    sf->line_height = std::max(m.height / 64.0, sf->ascender + descender);
    // Half the line gap above the ascender, half below the descender.
    sf->baseline = (sf->line_height - (sf->ascender + descender)) / 2 + sf->ascender;
    sf->hb = hb_font_create(f.hb_face);
    hb_font_set_scale(sf->hb, static_cast<int>(w64), static_cast<int>(h64));
    slot = std::move(sf);
  }
  return slot.get();
}

// Fills out with glyph ids and pen positions in 1/64 pixel. The shared buffer_ is emptied first,
// which also resets its language, so that is set each time; the guess fills in just what is still
// unset. Advances of 640 and 512 place the second glyph at x64 = 640 and give width64 = 1152, or
// 18 pixels.
void TextRenderer::ShapeInto(SizedFont& sf, const std::string& line, ShapedLine* out) {
  out->glyphs.clear();
  hb_buffer_clear_contents(buffer_);
  hb_buffer_add_utf8(buffer_, line.data(), static_cast<int>(line.size()), 0, static_cast<int>(line.size()));
  if (language_ != HB_LANGUAGE_INVALID) hb_buffer_set_language(buffer_, language_);  // before the guess
  hb_buffer_guess_segment_properties(buffer_);
  hb_shape(sf.hb, buffer_, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &n);
  int pen_x = 0, pen_y = 0;
  out->glyphs.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    out->glyphs.push_back({info[i].codepoint, pen_x + pos[i].x_offset, pen_y + pos[i].y_offset});
    pen_x += pos[i].x_advance;
    pen_y += pos[i].y_advance;
  }
  out->width64 = pen_x;
}

const TextRenderer::ShapedLine& TextRenderer::Shape(SizedFont& sf, const std::string& line) {
  auto it = sf.lines.find(line);
  if (it != sf.lines.end()) return it->second;
  ShapedLine& shaped = sf.lines[line];
  ShapeInto(sf, line, &shaped);
  ++prepared_;
  return shaped;
}

const AtlasGlyph& TextRenderer::Glyph(SizedFont& sf, unsigned gid) {
  auto it = sf.glyphs.find(gid);
  if (it != sf.glyphs.end()) return it->second;
  // The entry is made before rendering, so a blank or failed glyph stays cached with page -1 and
  // is not tried again.
  AtlasGlyph& g = sf.glyphs[gid];
  ++prepared_;
  FT_Face face = sf.font->face;
  // Another size of the same font may have been used since, so the face is set back.
  UseSize(*sf.font, sf.w64, sf.h64);
  if (FT_Load_Glyph(face, gid, FT_LOAD_TARGET_LIGHT) == 0 &&
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    std::vector<std::uint8_t> cov;
    if (bm.width > 0 && bm.rows > 0 && Coverage(bm, &cov)) {
      const int w = static_cast<int>(bm.width);
      g = sf.atlas.Add(cov.data(), w, w, static_cast<int>(bm.rows), face->glyph->bitmap_left,
                       face->glyph->bitmap_top);
    }
  }
  return g;
}

// Computes the placement in output pixels relative to the anchor, before mirroring and rotation.
// False means there is nothing to draw: no font or renderer, a zero scale or a tiny size. The
// signs of the scales are dropped here and put back by Build. A base of 40 at xscale 0.5 and
// scale_ 2 gives w64 = 40 * 64 = 2560.
bool TextRenderer::LayOut(const TextDraw& t, bool cached, Layout* out) {
  Font* f = Find(t.font);
  if (!f || !renderer_ || t.xscale == 0 || t.yscale == 0) return false;
  const long w64 = std::lround(f->base_px * std::abs(t.xscale) * scale_ * 64);
  const long h64 = std::lround(f->base_px * std::abs(t.yscale) * scale_ * 64);
  if (w64 < 16 || h64 < 16) return false;  // below a quarter pixel: nothing to see
  SizedFont* sf = Sized(*f, w64, h64);
  out->sized = sf;
  const std::vector<std::string> lines = SplitLines(t.text);
  out->lines.clear();
  out->owned.clear();
  if (cached) {
    // Bounded cache; emptied only between copies, never while this copy holds its lines.
    if (sf->lines.size() + lines.size() > kMaxCachedLines) sf->lines.clear();
    for (const auto& line : lines) out->lines.push_back(&Shape(*sf, line));
  } else {
    // Sized once up front, as the pointers taken below would dangle if owned grew later.
    out->owned.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ShapeInto(*sf, lines[i], &out->owned[i]);
      out->lines.push_back(&out->owned[i]);
    }
  }
  // Three lines of 50 give height 150 and, when not top-aligned, top = -75. Lines are centred one
  // by one on the anchor, so each has its own line_x.
  out->height = sf->line_height * static_cast<double>(lines.size());
  out->top = t.valign == VAlign::top ? 0 : -out->height / 2;
  out->width = 0;
  out->line_x.clear();
  for (const ShapedLine* l : out->lines) {
    const double w = l->width64 / 64.0;
    out->width = std::max(out->width, w);
    out->line_x.push_back(t.halign == HAlign::left ? 0 : -w / 2);
  }
  return true;
}

// Answers in GUI units by dividing out scale_. It shapes and caches the lines but renders no
// glyphs.
TextExtent TextRenderer::Measure(const TextDraw& t) {
  Layout layout;
  if (!LayOut(t, true, &layout)) return {};
  return {layout.width / scale_, layout.height / scale_};
}

// Renders glyphs ahead of drawing, at most budget new ones per call, and returns false when more
// remain; calling again walks past the cached ones and goes on. The count starts after LayOut, so
// shaping the lines is not charged. With budget 2 the third new glyph ends the call.
bool TextRenderer::Prepare(const TextDraw& t, long budget) {
  Layout layout;
  // What Build would lay out: in the same order, so the atlas is filled as drawing would.
  if (Channel(std::clamp(t.alpha, 0.0, 1.0) * 255) == 0 || !LayOut(t, true, &layout)) return true;
  const long start = prepared_;
  for (const ShapedLine* line : layout.lines)
    for (const ShapedGlyph& g : line->glyphs) {
      if (prepared_ - start >= budget && !layout.sized->glyphs.count(g.gid)) return false;
      Glyph(*layout.sized, g.gid);
    }
  return true;
}

// Makes one batch of quads per atlas page, in output pixels with double precision; the vertex
// positions stay zero until Submit fills them. False means no ink. batch_ points into sized_, so
// the result must be used before a scale or renderer change.
bool TextRenderer::Build(const TextDraw& t) {
  for (auto& v : vertices_) v.clear();
  for (auto& p : positions_) p.clear();
  for (auto& i : indices_) i.clear();
  batch_ = nullptr;
  const Uint8 alpha = Channel(std::clamp(t.alpha, 0.0, 1.0) * 255);
  Layout layout;
  if (alpha == 0 || !LayOut(t, true, &layout)) return false;
  SizedFont& sf = *layout.sized;
  batch_ = &sf;

  // Anchor in output pixels; unrotated glyphs are snapped to whole pixels so they copy 1:1.
  const double ax = t.x * scale_, ay = t.y * scale_;
  const double sx = t.xscale < 0 ? -1 : 1, sy = t.yscale < 0 ? -1 : 1;
  const double rad = t.angle * kPi / 180;
  const double cs = std::cos(rad), sn = std::sin(rad);
  const bool rotated = t.angle != 0;

  bool any = false;
  for (std::size_t li = 0; li < layout.lines.size(); ++li) {
    const double line_top = layout.top + sf.line_height * static_cast<double>(li);
    const double base_x = layout.line_x[li], base_y = line_top + sf.baseline;
    for (const ShapedGlyph& sg : layout.lines[li]->glyphs) {
      const AtlasGlyph& g = Glyph(sf, sg.gid);
      if (g.page < 0) continue;
      double x0 = base_x + sg.x64 / 64.0, y0 = base_y - sg.y64 / 64.0;
      if (!rotated) {
        // ax is taken off again because corner adds it. With ax = 10.3 and x0 = 4.4 the sum 14.7
        // rounds to 15, so x0 becomes 4.7.
        x0 = std::floor(ax + x0 + 0.5) - ax;
        y0 = std::floor(ay + y0 + 0.5) - ay;
      }
      x0 += g.left;
      y0 -= g.top;
      const double x1 = x0 + g.w, y1 = y0 + g.h;
      if (vertices_.size() <= static_cast<std::size_t>(g.page)) {
        vertices_.resize(g.page + 1);
        positions_.resize(g.page + 1);
        indices_.resize(g.page + 1);
      }
      auto& verts = vertices_[g.page];
      auto& pos = positions_[g.page];
      auto& idx = indices_[g.page];
      const float pw = static_cast<float>(sf.atlas.PageWidth(g.page));
      const float ph = static_cast<float>(sf.atlas.PageHeight(g.page));
      const float u0 = g.x / pw, v0 = g.y / ph, u1 = (g.x + g.w) / pw, v1 = (g.y + g.h) / ph;
      // The page is white: the vertex colour is the copy's (a gradient's, row by row).
      SDL_Color top_c{Channel(t.color.r), Channel(t.color.g), Channel(t.color.b), alpha}, bottom_c = top_c;
      if (t.gradient) {
        // The gradient spans the whole text block, not a line: with top = -50 and height 100, an
        // edge at y0 = -25 gets t = 0.25.
        top_c = Mix(t.gradient->first, t.gradient->second, (y0 - layout.top) / layout.height, alpha);
        bottom_c = Mix(t.gradient->first, t.gradient->second, (y1 - layout.top) / layout.height, alpha);
      }
      auto corner = [&](double lx, double ly, float u, float v, SDL_Color c) {
        // Mirrors first, then turns about the anchor. y grows downward, so at 90 degrees the point
        // (1, 0) lands at (ax, ay - 1): positive angles turn counter-clockwise.
        lx *= sx, ly *= sy;
        pos.push_back({ax + lx * cs + ly * sn, ay - lx * sn + ly * cs});
        verts.push_back(SDL_Vertex{{0, 0}, c, {u, v}});
      };
      const int base = static_cast<int>(verts.size());
      // This corner order is relied on elsewhere: BlendGlyphs and ComposeOnCpu read q + 2 as the
      // corner opposite q, and ComposeOnCpu takes the bottom colour from q + 3.
      corner(x0, y0, u0, v0, top_c);
      corner(x1, y0, u1, v0, top_c);
      corner(x1, y1, u1, v1, bottom_c);
      corner(x0, y1, u0, v1, bottom_c);
      // Two triangles sharing a diagonal: the software renderer copies such a pair as a rectangle.
      idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
      any = true;
    }
  }
  return any;
}

void TextRenderer::Submit(double origin_x, double origin_y, double nudge, double divisor) {
  // A scaled software renderer truncates each position toward zero, and a copy's size apart
  // from its position: aim `nudge` away from zero, and the right and bottom edges of each glyph
  // half a nudge further on, so that corners and sizes all land on the intended pixels.
  auto map = [&](double p, double origin, bool far) {
    double v = p - origin;
    // With p = 20, nudge 0.1 and divisor 2 this gives 10.05; scaled back it is 20.1 and truncates
    // to 20, where a rounding error just under 20 would give 19.
    if (nudge != 0) v += (v < 0 ? -nudge : nudge) + (far ? nudge / 2 : 0);
    return static_cast<float>(v / divisor);
  };
  for (std::size_t page = 0; page < vertices_.size(); ++page) {
    auto& verts = vertices_[page];
    if (verts.empty()) continue;
    // Asked for here, after Build, so that glyphs Build has just added are uploaded. A page whose
    // texture cannot be made is skipped.
    SDL_Texture* tex = batch_->atlas.Texture(static_cast<int>(page));
    if (!tex) continue;
    const auto& pos = positions_[page];
    for (std::size_t q = 0; q + 4 <= verts.size(); q += 4) {  // one glyph quad
      double right = pos[q].x, bottom = pos[q].y;
      for (std::size_t k = 1; k < 4; ++k) {
        right = std::max(right, pos[q + k].x);
        bottom = std::max(bottom, pos[q + k].y);
      }
      for (std::size_t k = q; k < q + 4; ++k)
        verts[k].position = {map(pos[k].x, origin_x, pos[k].x == right), map(pos[k].y, origin_y, pos[k].y == bottom)};
    }
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices_[page].data(),
                       static_cast<int>(indices_[page].size()));
  }
}

void TextRenderer::Draw(const TextDraw& t) {
  if (!Build(t)) return;
  if (!BlendIntoFrame(t)) Submit(0, 0, nudge_, scale_);
}

bool TextRenderer::BlendIntoFrame(const TextDraw& t) {
#if VELLARO_HAS_PIXMAN
  if (!frame_ || !ComposesOnCpu(t)) return false;
  SDL_RenderFlush(renderer_);  // what is queued lies below
  pixman_image_t* dst = FrameImage(frame_);
  const bool ok = dst && BlendGlyphs(dst, 0, 0);
  if (dst) pixman_image_unref(dst);
  return ok;
#else
  (void)t;
  return false;
#endif
}

// Blends the last Build's quads into target, whose top left corner is at (origin_x, origin_y) in
// output pixels. A page takes its colour from its first vertex, so this suits text without a
// gradient.
bool TextRenderer::BlendGlyphs(void* target, int origin_x, int origin_y) {
#if VELLARO_HAS_PIXMAN
  auto* dst = static_cast<pixman_image_t*>(target);
  auto colour_of = [&](SDL_Color vc) {  // the copy's colour, premultiplied
    // Premultiplies in 8 bits, then widens by 257, which maps 255 to 65535: v = 200 at alpha 128
    // gives 25600 / 255 = 100 and 100 * 257 = 25700.
    auto pre = [&](int v) { return static_cast<uint16_t>(v * vc.a / 255 * 257); };
    return pixman_color_t{pre(vc.r), pre(vc.g), pre(vc.b), static_cast<uint16_t>(vc.a * 257)};
  };
  bool ok = true;
  for (std::size_t page = 0; ok && page < vertices_.size(); ++page) {
    const auto& verts = vertices_[page];
    if (verts.empty()) continue;
    const int pw = batch_->atlas.PageWidth(static_cast<int>(page)), ph = batch_->atlas.PageHeight(static_cast<int>(page));
    // The mask borrows the atlas memory rather than copying it, so the atlas must not change until
    // the mask is released.
    pixman_image_t* mask = pixman_image_create_bits(
        PIXMAN_a8, pw, ph, reinterpret_cast<uint32_t*>(const_cast<std::uint8_t*>(batch_->atlas.Coverage(static_cast<int>(page)))),
        pw);
    const pixman_color_t flat = colour_of(verts.front().color);
    pixman_image_t* solid = pixman_image_create_solid_fill(&flat);
    ok = mask && solid;
    const auto& pos = positions_[page];
    for (std::size_t q = 0; ok && q + 4 <= verts.size(); q += 4) {
      const int x0 = static_cast<int>(std::lround(pos[q].x)) - origin_x, y0 = static_cast<int>(std::lround(pos[q].y)) - origin_y;
      const int gw = static_cast<int>(std::lround(pos[q + 2].x - pos[q].x));
      const int gh = static_cast<int>(std::lround(pos[q + 2].y - pos[q].y));
      const int gx = static_cast<int>(std::lround(verts[q].tex_coord.x * pw));
      const int gy = static_cast<int>(std::lround(verts[q].tex_coord.y * ph));
      pixman_image_composite32(PIXMAN_OP_OVER, solid, mask, dst, 0, 0, gx, gy, x0, y0, gw, gh);
    }
    if (mask) pixman_image_unref(mask);
    if (solid) pixman_image_unref(solid);
  }
  return ok;
#else
  (void)target, (void)origin_x, (void)origin_y;
  return false;
#endif
}

void TextRenderer::DrawAt(const TextDraw& t, int origin_x, int origin_y) {
  if (Build(t)) Submit(origin_x, origin_y, 0, 1);  // whole output pixels at scale 1: exact
}

bool TextRenderer::ComposesOnCpu(const TextDraw& t) const {
  // On a GPU's renderer, whose read-back waits for its whole pipeline, every unrotated,
  // unmirrored copy, with its interpolation (at pixel centres) and rounding. On SDL's software
  // renderer the plain ones, with its blending loops' arithmetic: it samples gradient triangles
  // with an offset of its own, so those stay its to draw.
  return t.angle == 0 && t.xscale >= 0 && t.yscale >= 0 && (gpu_ || !t.gradient);
}

// Blends the text into pixels, a w by h block of 32-bit ARGB with w values per row, whose corner
// lies at the origin. False means the caller has to draw it another way; true also covers text
// with no ink.
bool TextRenderer::ComposeOnCpu(const TextDraw& t, int origin_x, int origin_y, std::uint32_t* pixels, int w,
                                int h) {
  if (!ComposesOnCpu(t)) return false;
  if (!Build(t)) return true;  // nothing to draw
  for (std::size_t page = 0; page < vertices_.size(); ++page) {
    const auto& verts = vertices_[page];
    if (verts.empty()) continue;
    const std::uint8_t* coverage = batch_->atlas.Coverage(static_cast<int>(page));
    const int pw = batch_->atlas.PageWidth(static_cast<int>(page)), ph = batch_->atlas.PageHeight(static_cast<int>(page));
    const auto& pos = positions_[page];
    for (std::size_t q = 0; q + 4 <= verts.size(); q += 4) {  // corners: top left, top right, bottom right, bottom left
      const int x0 = static_cast<int>(std::lround(pos[q].x)) - origin_x, y0 = static_cast<int>(std::lround(pos[q].y)) - origin_y;
      const int gw = static_cast<int>(std::lround(pos[q + 2].x - pos[q].x));
      const int gh = static_cast<int>(std::lround(pos[q + 2].y - pos[q].y));
      const int gx = static_cast<int>(std::lround(verts[q].tex_coord.x * pw));
      const int gy = static_cast<int>(std::lround(verts[q].tex_coord.y * ph));
      const SDL_Color top = verts[q].color;
      if (!gpu_) {
        // Clips to the block and moves the source start by the same amount: in a wide enough
        // block, x0 = -3 with gw = 10 gives cx0 = 0 and cx1 = 7, read from column gx + 3.
        const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
        const int cx1 = std::min(x0 + gw, w), cy1 = std::min(y0 + gh, h);
        if (cx1 > cx0 && cy1 > cy0)
          BlendTintedGlyph(coverage + static_cast<std::size_t>(gy + cy0 - y0) * pw + gx + cx0 - x0, pw, cx1 - cx0,
                           cy1 - cy0, Color{top.r, top.g, top.b}, top.a,
                           pixels + static_cast<std::size_t>(cy0) * w + cx0, w);
        continue;
      }
      for (int r = 0; r < gh; ++r) {
        const int y = y0 + r;
        if (y < 0 || y >= h) continue;
        SDL_Color vc = top;
        if (t.gradient) {  // the vertical gradient at the row's centre
          const SDL_Color bottom = verts[q + 3].color;
          const double f = (r + 0.5) / gh;
          auto lerp = [&](Uint8 a, Uint8 b) { return Channel(a + (b - a) * f); };
          vc = {lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), top.a};
        }
        const std::uint8_t* cov = coverage + static_cast<std::size_t>(gy + r) * pw + gx;
        std::uint32_t* row = pixels + static_cast<std::size_t>(y) * w;
        for (int k = 0; k < gw; ++k) {
          const int x = x0 + k;
          if (x < 0 || x >= w || cov[k] == 0) continue;
          const std::uint32_t sa = (cov[k] * std::uint32_t{vc.a} + 127) / 255;
          if (sa == 0) continue;
          const std::uint32_t d = row[x], keep = 255 - sa;
          // "Over" onto premultiplied colour: source times its alpha plus what lies below times
          // what the source leaves (rounded, as a GPU's blending does).
          auto over = [&](std::uint32_t s, std::uint32_t below) { return (s * sa + below * keep + 127) / 255; };
          // An opaque pixel stays opaque: 255 * sa + 255 * keep adds up to 255 * 255.
          const std::uint32_t da = over(255, d >> 24);
          const std::uint32_t dr = over(vc.r, d >> 16 & 0xff);
          const std::uint32_t dg = over(vc.g, d >> 8 & 0xff);
          const std::uint32_t db = over(vc.b, d & 0xff);
          row[x] = da << 24 | dr << 16 | dg << 8 | db;
        }
      }
    }
  }
  return true;
}

// The box holds the glyph quads, not the advance widths, in output pixels. It runs Build, so it
// also renders glyphs and replaces the current batch. Edges at 10.2 and 20.5 give left = 9 and a
// width of 22 - 9 = 13.
bool TextRenderer::Bounds(const TextDraw& t, SDL_Rect* out) {
  if (!Build(t)) return false;
  double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  for (const auto& page : positions_)
    for (const Point& p : page) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
  // A pixel to spare on each side: a rasteriser may round a slanted edge outward.
  const int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
  *out = SDL_Rect{left, top, static_cast<int>(std::ceil(x1)) + 1 - left, static_cast<int>(std::ceil(y1)) + 1 - top};
  return true;
}

// Draws through a surface and texture made for this call and destroyed after it, so neither the
// line cache nor the atlas grows.
void TextRenderer::DrawUncached(const TextDraw& t) {
  const Uint8 alpha = Channel(std::clamp(t.alpha, 0.0, 1.0) * 255);
  Layout layout;
  if (alpha == 0 || !LayOut(t, false, &layout)) return;
  SizedFont& sf = *layout.sized;
  // A margin for ink that reaches past the advance box (overhangs, swashes).
  const int margin = static_cast<int>(std::ceil(sf.line_height / 2));
  const int w = static_cast<int>(std::ceil(layout.width)) + 2 * margin;
  const int h = static_cast<int>(std::ceil(layout.height)) + 2 * margin;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_FillRect(s, nullptr, 0);
  const double left = *std::min_element(layout.line_x.begin(), layout.line_x.end());
  FT_Face face = sf.font->face;
  // LayOut sets the face's size just when it makes a new SizedFont, so it is set here too.
  UseSize(*sf.font, sf.w64, sf.h64);
  std::vector<std::uint8_t> cov;
  for (std::size_t li = 0; li < layout.lines.size(); ++li) {
    const double base_x = layout.line_x[li] - left + margin;
    const double base_y = sf.line_height * static_cast<double>(li) + sf.baseline + margin;
    for (const ShapedGlyph& sg : layout.lines[li]->glyphs) {
      if (FT_Load_Glyph(face, sg.gid, FT_LOAD_TARGET_LIGHT) != 0 ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT) != 0)
        continue;
      const FT_Bitmap& bm = face->glyph->bitmap;
      if (!Coverage(bm, &cov)) continue;
      const int gx = static_cast<int>(std::floor(base_x + sg.x64 / 64.0 + 0.5)) + face->glyph->bitmap_left;
      const int gy = static_cast<int>(std::floor(base_y - sg.y64 / 64.0 + 0.5)) - face->glyph->bitmap_top;
      for (int y = 0; y < static_cast<int>(bm.rows); ++y) {
        const int py = gy + y;
        if (py < 0 || py >= h) continue;
        const Color c = t.gradient ? [&] {
          // Full alpha here: the text's alpha is applied once, to the whole texture.
          const SDL_Color m = Mix(t.gradient->first, t.gradient->second, (py - margin) / layout.height, 255);
          return Color{m.r, m.g, m.b};
        }()
                                   : t.color;
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + py * s->pitch);
        for (int x = 0; x < static_cast<int>(bm.width); ++x) {
          const int px = gx + x;
          const Uint32 a = cov[static_cast<std::size_t>(y) * bm.width + x];
          // Where glyphs overlap, the stronger coverage wins, so the two do not add up.
          if (px < 0 || px >= w || a <= (row[px] >> 24)) continue;
          row[px] = (a << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | Uint32(c.b);
        }
      }
    }
  }
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!tex) return;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(tex, alpha);
  const double x0 = std::floor(t.x * scale_ + left + 0.5) - margin;
  const double y0 = std::floor(t.y * scale_ + layout.top + 0.5) - margin;
  const SDL_FRect dst{static_cast<float>(x0 / scale_), static_cast<float>(y0 / scale_),
                      static_cast<float>(w / scale_), static_cast<float>(h / scale_)};
  const SDL_FPoint pivot{static_cast<float>((t.x * scale_ - x0) / scale_), static_cast<float>((t.y * scale_ - y0) / scale_)};
  // SDL turns clockwise for positive angles, Build the other way, hence the minus. The pivot is
  // the anchor measured from dst's corner.
  SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, -t.angle, &pivot, SDL_FLIP_NONE);
  SDL_DestroyTexture(tex);
}

// Looks up the characters in the font and joins the problems with commas. A missing character is
// named once, a malformed byte at each place; line breaks and tabs are skipped. If the font itself
// cannot be had, the report says why. missing is written on success too, as an empty string.
bool TextRenderer::Covers(const std::string& font, const std::string& utf8, std::string* missing) {
  std::string report;
  Font* f = Find(font);
  if (!f) {
    report = fault_.empty() ? "no font named " + font : fault_;
  } else {
    std::set<char32_t> seen;
    for (const CodePoint& cp : DecodeUtf8(utf8)) {
      std::string problem;
      if (!cp.valid) {
        problem = "a malformed UTF-8 byte at offset " + std::to_string(cp.offset);
      } else if (cp.value == '\n' || cp.value == '\r' || cp.value == '\t') {
        continue;
      } else if (FT_Get_Char_Index(f->face, cp.value) == 0 && seen.insert(cp.value).second) {
        problem = Describe(cp.value);
      }
      if (problem.empty()) continue;
      if (!report.empty()) report += ", ";
      report += problem;
    }
  }
  if (missing) *missing = report;
  return report.empty();
}

}  // namespace vellaro::sdl
