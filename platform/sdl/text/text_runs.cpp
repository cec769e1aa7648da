#include "platform/sdl/text/text_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "platform/sdl/render/straight_blend.h"

namespace vellaro::sdl {
namespace {

// Frames a run composed ahead is kept for without being drawn, whatever else needs room.
constexpr std::uint64_t kAheadKept = 240;
// A single copy is already one batch: composing it would only take memory.
constexpr std::size_t kMinCopies = 2;
// A composed run is drawn in bands this many rows high, each cut to its inked columns, so that
// the software renderer does not blend the empty space between a run's texts.
constexpr int kBandRows = 16;
// Rows of an announced run turned to straight colour and uploaded a frame.
constexpr int kAheadRows = 8 * kBandRows;

// memcpy rather than std::bit_cast: the browser build's C++ library has no bit_cast.
std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

void Mix(std::size_t& h, std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

void Mix(std::size_t& h, Color c) {
  Mix(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.r)) << 40 ^
             static_cast<std::uint64_t>(static_cast<std::uint32_t>(c.g)) << 20 ^ static_cast<std::uint32_t>(c.b));
}

std::size_t Hash(const std::vector<TextDraw>& run, double scale) {
  std::size_t h = run.size();
  Mix(h, Bits(scale));
  for (const TextDraw& t : run) {
    Mix(h, std::hash<std::string>{}(t.text));
    Mix(h, std::hash<std::string>{}(t.font));
    for (double v : {t.x, t.y, t.xscale, t.yscale, t.angle, t.alpha}) Mix(h, Bits(v));
    Mix(h, t.color);
    Mix(h, static_cast<std::uint64_t>(t.halign) << 8 | static_cast<std::uint64_t>(t.valign) << 4 |
               static_cast<std::uint64_t>(t.gradient.has_value()));
    if (t.gradient) {
      Mix(h, t.gradient->first);
      Mix(h, t.gradient->second);
    }
  }
  return h;
}

}  // namespace

// Field by field; numbers by their bits, so the comparison agrees with the hash.
bool SameCopy(const TextDraw& a, const TextDraw& b) {
  return a.text == b.text && a.font == b.font && Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) &&
         Bits(a.xscale) == Bits(b.xscale) && Bits(a.yscale) == Bits(b.yscale) && Bits(a.angle) == Bits(b.angle) &&
         a.color == b.color && Bits(a.alpha) == Bits(b.alpha) && a.halign == b.halign && a.valign == b.valign &&
         a.gradient == b.gradient;
}

namespace {

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u;
  SDL_UnionRect(&a, &b, &u);
  return u;
}

bool Same(const std::vector<TextDraw>& a, const std::vector<TextDraw>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameCopy);
}

// The inked part of each band of rows [from, to) of a picture w pixels wide (alpha above 0),
// band by band, added to `bands`; `from` is a multiple of kBandRows.
void AddInkedBands(const std::vector<std::uint32_t>& px, int w, int from, int h, std::vector<SDL_Rect>& bands) {
  for (int y0 = from; y0 < h; y0 += kBandRows) {
    const int y1 = std::min(h, y0 + kBandRows);
    int left = w, right = -1;
    for (int y = y0; y < y1; ++y) {
      const std::uint32_t* row = &px[static_cast<std::size_t>(y) * w];
      for (int x = 0; x < left; ++x)
        if (row[x] >> 24) {
          left = x;
          break;
        }
      for (int x = w - 1; x > right; --x)
        if (row[x] >> 24) {
          right = x;
          break;
        }
    }
    if (right >= left) bands.push_back({left, y0, right - left + 1, y1 - y0});
  }
}

// The inked bands of a picture w pixels wide, one under another: what a composed run's texture
// holds (the empty space between a run's texts is never drawn, so never kept).
struct Packed {
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<SDL_Point> at;  // each band's top left in the packed picture
};

Packed Pack(const std::uint32_t* px, int w, const std::vector<SDL_Rect>& bands) {
  Packed p;
  for (const SDL_Rect& b : bands) p.w = std::max(p.w, b.w), p.h += b.h;
  p.pixels.assign(static_cast<std::size_t>(p.w) * p.h, 0);
  int y = 0;
  for (const SDL_Rect& b : bands) {
    p.at.push_back({0, y});
    for (int r = 0; r < b.h; ++r)
      std::memcpy(&p.pixels[static_cast<std::size_t>(y + r) * p.w], px + static_cast<std::size_t>(b.y + r) * w + b.x,
                  static_cast<std::size_t>(b.w) * 4);
    y += b.h;
  }
  return p;
}

// Premultiplied ARGB to straight ARGB, `n` pixels from `px`.
void Unpremultiply(std::uint32_t* px, std::size_t n) {
  for (std::uint32_t* end = px + n; px != end; ++px) {
    std::uint32_t& p = *px;
    const std::uint32_t a = p >> 24;
    if (a == 0) {
      p = 0;
      continue;
    }
    if (a == 255) continue;
    auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    p = a << 24 | div(p >> 16 & 0xff) << 16 | div(p >> 8 & 0xff) << 8 | div(p & 0xff);
  }
}

}  // namespace

TextRuns::~TextRuns() { Clear(); }

void TextRuns::DropAhead(std::deque<Ahead>::iterator it) { ahead_.erase(it); }

void TextRuns::Clear() {
  while (!ahead_.empty()) DropAhead(ahead_.begin());
  for (Entry& e : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  entries_.clear();
  seen_before_.clear();
  seen_now_.clear();
  refused_.clear();
}

void TextRuns::SetOutput(double scale, int width, int height, double nudge) {
  if (scale != scale_ || width != width_ || height != height_) {
    Flush();  // still at the old scale
    Clear();
  }
  scale_ = scale, width_ = width, height_ = height, nudge_ = nudge;
}

void TextRuns::Add(const TextDraw& t) { pending_.push_back(t); }

void TextRuns::Forget() {
  Flush();
  Clear();
}

void TextRuns::NextFrame() {
  Flush();
  std::swap(seen_before_, seen_now_);
  seen_now_.clear();
  ++frame_;
  StepAhead();
}

TextRuns::Entry* TextRuns::Find(std::size_t hash, const std::vector<TextDraw>& run) {
  for (Entry& e : entries_)
    if (e.hash == hash && Same(e.run, run)) return &e;
  return nullptr;
}

bool TextRuns::MakeRoom(long pixels) {
  const long budget = static_cast<long>(kMaxScreens) * width_ * height_;
  auto used = [&] {
    long sum = 0;
    for (const Entry& e : entries_) sum += static_cast<long>(e.place.w) * e.place.h;
    return sum;
  };
  if (pixels > budget) return false;
  while (entries_.size() >= kMaxRuns || used() + pixels > budget) {
    // The least recently used run that is not in use: a run drawn in this frame or the last one
    // would only come back next frame and push another out (every frame recomposing).
    auto victim = entries_.end();
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->frame + 1 < frame_ && !(it->ahead && it->frame + kAheadKept > frame_) && (victim == entries_.end() || it->order < victim->order)) victim = it;
    if (victim == entries_.end()) return false;
    if (victim->texture) SDL_DestroyTexture(victim->texture);
    entries_.erase(victim);
  }
  return true;
}

bool TextRuns::Place(const std::vector<TextDraw>& run, SDL_Rect* place) {
  SDL_Rect box{};
  bool any = false;
  for (const TextDraw& t : run) {
    SDL_Rect r;
    if (!text_.Bounds(t, &r)) continue;
    box = any ? Union(box, r) : r;
    any = true;
  }
  const SDL_Rect screen{0, 0, width_, height_};
  *place = SDL_Rect{};
  return any && SDL_IntersectRect(&box, &screen, place);
}

bool TextRuns::ComposeCopies(const std::vector<TextDraw>& run, std::size_t begin, std::size_t end,
                             const SDL_Rect& place, std::vector<std::uint32_t>& pixels) {
  // Copy by copy, on the CPU where the copy allows (ComposesOnCpu), else by the renderer into
  // a target holding what is composed so far; the target is filled from the CPU's pixels
  // before the renderer's first copy after CPU ones, and read back before the next CPU one.
  // No target at all for copies the CPU takes: a browser's WebGL answers a read-back only
  // after waiting for its whole pipeline.
  SDL_Texture* target = nullptr;
  SDL_Texture* previous = nullptr;
  bool ok = true, in_target = false;
  auto read_back = [&] {
    in_target = false;
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), place.w * 4) == 0;
    SDL_SetRenderTarget(renderer_, previous);
    return read;
  };
  for (std::size_t i = begin; i < end; ++i) {
    const TextDraw& t = run[i];
    if (text_.ComposesOnCpu(t)) {
      if (in_target && !(ok = read_back())) break;
      text_.ComposeOnCpu(t, place.x, place.y, pixels.data(), place.w, place.h);
      continue;
    }
    if (!in_target) {
      if (!target)
        target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, place.w, place.h);
      if (!target) {
        ok = false;
        break;
      }
      previous = SDL_GetRenderTarget(renderer_);
      if (SDL_UpdateTexture(target, nullptr, pixels.data(), place.w * 4) != 0 ||
          SDL_SetRenderTarget(renderer_, target) != 0) {
        ok = false;
        break;
      }
      in_target = true;
    }
    text_.DrawAt(t, place.x, place.y);
  }
  if (in_target) ok = read_back() && ok;
  if (target) SDL_DestroyTexture(target);
  return ok;
}

bool TextRuns::MakeTexture(const std::vector<std::uint32_t>& pixels, int w, Entry& e) {
  if (e.bands.empty()) return true;  // no ink: nothing to show
  Packed p = Pack(pixels.data(), w, e.bands);
  // Streaming, so that the headless frame can blend it straight from its pixels.
  e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                direct_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, p.w, p.h);
  if (!e.texture) return false;
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeNearest);  // shown 1:1 at output pixels
  SDL_UpdateTexture(e.texture, nullptr, p.pixels.data(), p.w * 4);
  e.size = {p.w, p.h};
  e.at = std::move(p.at);
  return true;
}

TextRuns::Entry* TextRuns::Keep(std::size_t hash, const std::vector<TextDraw>& run, const SDL_Rect& place,
                                bool visible, std::vector<std::uint32_t>& pixels) {
  Entry kept;
  if (visible) {
    Unpremultiply(pixels.data(), pixels.size());
    AddInkedBands(pixels, place.w, 0, place.h, kept.bands);
    if (!MakeTexture(pixels, place.w, kept)) return nullptr;
  }
  ++stats_.runs_composed;
  Entry& e = entries_.emplace_back(std::move(kept));
  e.hash = hash;
  e.run = run;
  e.place = place;
  return &e;
}

TextRuns::Entry* TextRuns::Compose(std::size_t hash) {
  if (!MakeRoom(0)) return nullptr;  // before measuring every copy
  SDL_Rect place;
  const bool visible = Place(pending_, &place);
  if (!MakeRoom(visible ? static_cast<long>(place.w) * place.h : 0)) return nullptr;
  // A run the renderer cannot compose is not tried again every frame.
  if (visible) {
    pixels_.assign(static_cast<std::size_t>(place.w) * place.h, 0);
    if (!ComposeCopies(pending_, 0, pending_.size(), place, pixels_)) {
      refused_.insert(hash);
      return nullptr;
    }
  }
  Entry* e = Keep(hash, pending_, place, visible, pixels_);
  std::vector<std::uint32_t>().swap(pixels_);  // in the texture now: not held until the next one
  if (!e) refused_.insert(hash);
  return e;
}

std::deque<TextRuns::Ahead>::iterator TextRuns::Waiting(std::size_t hash, const std::vector<TextDraw>& run) {
  return std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& a) { return a.hash == hash && Same(a.run, run); });
}

void TextRuns::Upcoming(const std::vector<TextDraw>& run, TextsDue due) {
  if (run.size() < kMinCopies || !SDL_RenderTargetSupported(renderer_)) return;
  const std::size_t hash = Hash(run, scale_);
  if (Find(hash, run) || refused_.count(hash) || Waiting(hash, run) != ahead_.end()) return;
  if (ahead_.size() >= kMaxAhead) DropAhead(ahead_.begin());
  Ahead& a = ahead_.emplace_back();
  a.run = run;
  a.hash = hash;
  a.due = frame_ + static_cast<std::uint64_t>(std::max(due.from, 0));
  // Composed on the frame after its first: done by then, its last step in that first frame.
  if (due.by > 0) a.deadline = frame_ + static_cast<std::uint64_t>(due.by) + 1;
}

void TextRuns::StepAhead() {
  const auto it = std::find_if(ahead_.begin(), ahead_.end(), [&](const Ahead& a) { return a.due <= frame_; });
  if (it != ahead_.end() && Step(*it)) DropAhead(it);
}

bool TextRuns::Step(Ahead& a) {
  if (a.measured < a.run.size()) {  // measuring shapes and rasterises the glyphs
    const std::size_t end = std::min(a.run.size(), a.measured + kMeasuredCopies);
    const long prepared = text_.prepared();
    for (std::size_t first = a.measured; a.measured < end && (a.measured == first || text_.prepared() - prepared < kPreparedAFrame); ++a.measured) {
      // A copy with more new glyphs than a frame's share is rasterised over several frames.
      if (!text_.Prepare(a.run[a.measured], std::max(1L, kPreparedAFrame - (text_.prepared() - prepared)))) return false;
      SDL_Rect r;
      const bool drawn = text_.Bounds(a.run[a.measured], &r);
      if (drawn) a.box = a.any ? Union(a.box, r) : r, a.any = true;
      a.areas.push_back(drawn ? static_cast<long>(r.w) * r.h : 0);
    }
    if (a.measured < a.run.size()) return false;
    const SDL_Rect screen{0, 0, width_, height_};
    a.visible = a.any && SDL_IntersectRect(&a.box, &screen, &a.place);
    if (a.visible) a.pixels.assign(static_cast<std::size_t>(a.place.w) * a.place.h, 0);
    return false;
  }
  if (a.visible && a.next < a.run.size()) {
    long budget = kComposedPixels;
    if (a.deadline > 0) {  // what is left shared among the frames left
      long left = 0;
      for (std::size_t i = a.next; i < a.run.size(); ++i) left += a.areas[i];
      const long frames = a.deadline > frame_ ? static_cast<long>(a.deadline - frame_) : 1;
      budget = std::max(budget, left / frames);
    }
    std::size_t end = a.next;
    for (long pixels = 0; end < a.run.size() && (end == a.next || pixels < budget); ++end) {
      pixels += a.areas[end];
      // A copy only the renderer composes ends the step: its round trip through a target is
      // a step's work of its own.
      if (!text_.ComposesOnCpu(a.run[end])) {
        ++end;
        break;
      }
    }
    if (!ComposeCopies(a.run, a.next, end, a.place, a.pixels)) {
      refused_.insert(a.hash);
      return true;
    }
    a.next = end;
    return false;
  }
  if (a.visible && a.rows_done < a.place.h) {  // straight colour and inked bands, kAheadRows a frame
    const int rows = std::min(kAheadRows, a.place.h - a.rows_done);
    std::uint32_t* from = a.pixels.data() + static_cast<std::size_t>(a.rows_done) * a.place.w;
    Unpremultiply(from, static_cast<std::size_t>(rows) * a.place.w);
    AddInkedBands(a.pixels, a.place.w, a.rows_done, a.rows_done + rows, a.bands);
    a.rows_done += rows;
    return false;
  }
  if (!Find(a.hash, a.run) && MakeRoom(a.visible ? static_cast<long>(a.place.w) * a.place.h : 0)) {
    Entry kept;
    kept.bands = std::move(a.bands);
    if (a.visible && !MakeTexture(a.pixels, a.place.w, kept)) return true;
    ++stats_.runs_composed;
    Entry& e = entries_.emplace_back(std::move(kept));
    e.hash = a.hash;
    e.run = std::move(a.run);
    e.place = a.place;
    e.ahead = true;
    e.frame = frame_;
    e.order = ++order_;
  }
  return true;
}

TextRunStats TextRuns::stats() const {
  TextRunStats s = stats_;
  for (const Entry& e : entries_)
    if (e.texture) s.held_bytes += 4L * e.place.w * e.place.h;
  return s;
}

void TextRuns::DrawComposed(const Entry& e) {
  if (!e.texture) return;
  auto from = [&](std::size_t i) { return SDL_Rect{e.at[i].x, e.at[i].y, e.bands[i].w, e.bands[i].h}; };
  if (direct_ && scale_ == 1 && nudge_ == 0) {
    for (std::size_t i = 0; i < e.bands.size(); ++i)
      BlendStraight(renderer_, direct_, e.texture, e.size.w, e.size.h, from(i), e.place.x + e.bands[i].x,
                    e.place.y + e.bands[i].y, false, 255, scratch_);
    return;
  }
  for (std::size_t i = 0; i < e.bands.size(); ++i) {
    const SDL_Rect& band = e.bands[i];
    const SDL_Rect src = from(i);
    // The nudge on the size too, so that a truncating renderer keeps every column.
    const SDL_FRect dst{static_cast<float>((e.place.x + band.x + nudge_) / scale_),
                        static_cast<float>((e.place.y + band.y + nudge_) / scale_),
                        static_cast<float>((band.w + nudge_) / scale_), static_cast<float>((band.h + nudge_) / scale_)};
    SDL_RenderCopyF(renderer_, e.texture, &src, &dst);
  }
}

TextRuns::Entry* TextRuns::Choose() {
  const std::size_t hash = Hash(pending_, scale_);
  Entry* e = pending_.size() >= kMinCopies ? Find(hash, pending_) : nullptr;
  if (e && e->ahead) {
    // Composed ahead: drawn copy by copy the first time it is seen, as a run never seen
    // before is, and from its texture once it repeats.
    if (!seen_before_.count(hash)) e = nullptr;
    else e->ahead = false;
  }
  if (!e && pending_.size() >= kMinCopies && seen_before_.count(hash) && !refused_.count(hash) &&
      SDL_RenderTargetSupported(renderer_)) {
    // Announced but not composed yet: the rest of its steps now, rather than all of them again.
    if (auto it = Waiting(hash, pending_); it != ahead_.end()) {
      while (!Step(*it)) {
      }
      DropAhead(it);
      if ((e = Find(hash, pending_))) e->ahead = false;
    }
    if (!e && !refused_.count(hash)) e = Compose(hash);
  }
  if (e) {
    e->frame = frame_;
    e->order = ++order_;
    ++stats_.runs_reused;
  } else {
    stats_.copies_drawn += static_cast<long>(pending_.size());
  }
  seen_now_.insert(hash);
  return e;
}

void TextRuns::Flush() {
  if (pending_.empty()) return;
  if (Entry* e = Choose()) {
    DrawComposed(*e);
  } else {
    for (const TextDraw& t : pending_) text_.Draw(t);
  }
  pending_.clear();
}

bool TextRuns::Decide(const std::vector<TextDraw>& copies) {
  Flush();
  pending_ = copies;
  const bool composed = Choose() != nullptr;
  pending_.clear();
  return composed;
}

void TextRuns::DrawDecided(const std::vector<TextDraw>& copies, bool composed) {
  Flush();
  if (composed) {
    // Decide kept it: an entry drawn this frame is not given up for another.
    if (const Entry* e = Find(Hash(copies, scale_), copies)) DrawComposed(*e);
    return;
  }
  for (const TextDraw& t : copies) text_.Draw(t);
}

}  // namespace vellaro::sdl
