#pragma once
// Text copies held back and drawn as runs.
//
// The app draws every text anew each frame, and its looks are built from overlapping copies (an
// outlined title is 39 of them), each a full alpha blend on the software renderer. A run is the
// copies drawn one after another with no other drawing in between. A run that repeats one of
// the previous frame's is composed once into a texture and from then on drawn as a single
// blended copy of it; a run seen for the first time is drawn copy by copy, so text that changes
// every frame costs nothing extra.
//
// Composing draws the copies with the normal glyph path, at output pixels, into a transparent
// target covering the run. Blending onto transparent black leaves premultiplied colour, which is
// read back and divided by alpha; since "over" is associative, that texture drawn over the
// frame gives what the copies would have, up to rounding. It is drawn band by band of rows, each
// cut to its inked columns: the same pixels, without blending the empty space between texts.
//
// Runs announced ahead (Upcoming) are composed a few copies a frame before they are first drawn,
// one after another, after measuring (shaping and rasterising) all their copies first: a run
// drawn copy by copy on its first frame then only blends glyphs already in the atlas. It is
// still drawn copy by copy the first time it is seen, as every new run is (composed pixels are
// not those of the copies: see TextRuns::Choose), and from its composed texture from the next
// frame on: the same pixels as without the announcement, minus the shaping on the first frame
// and the composing on the second. Composed runs are held within a budget of pixels and of
// runs, the least recently used going first.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_set>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/text/text_renderer.h"

namespace vellaro::sdl {

// Whether two copies are the same call, number by number (by their bits: a NaN matches itself).
bool SameCopy(const TextDraw& a, const TextDraw& b);

class TextRuns {
 public:
  static constexpr std::size_t kMaxRuns = 32;
  // Composed pixels kept, in screens of output pixels.
  static constexpr int kMaxScreens = 3;

  TextRuns(SDL_Renderer* renderer, TextRenderer& text) : renderer_(renderer), text_(text) {}
  TextRuns(const TextRuns&) = delete;
  TextRuns& operator=(const TextRuns&) = delete;
  ~TextRuns();

  // Output pixels per GUI unit, the drawable area in output pixels, and the offset, in output
  // pixels, that keeps a scaled renderer from truncating onto the pixel before. A new scale
  // drops every composed run (they are at output resolution).
  void SetOutput(double scale, int width, int height, double nudge);
  // The headless frame, when composed runs may be blended into it straight (see straight_blend.h).
  void SetDirect(SDL_Surface* frame) { direct_ = frame; }
  // Holds a copy back until the next Flush.
  void Add(const TextDraw& t);
  // Draws the copies held back, in order.
  void Flush();
  // Draws what is held back and starts a new frame: the runs of the frame that ends are the
  // ones a repeat is composed from.
  void NextFrame();
  // For a frame drawn in parts (see damage.h): how the run `copies` is drawn this frame, decided
  // once as Flush would (composing it when it is due, counting it in the stats): true when from
  // its composed texture. DrawDecided then draws it so, as often as the frame's parts need.
  bool Decide(const std::vector<TextDraw>& copies);
  void DrawDecided(const std::vector<TextDraw>& copies, bool composed);
  // Draws what is held back and forgets every composed run (after a change of how text is
  // shaped, such as its language).
  void Forget();
  // Copies about to be drawn as one run: composed a step a frame once due.from frames have
  // passed (see Step), in steps large enough to be done by the frame after the one due.by says
  // it is first drawn in, when it says. Runs
  // announced are composed in the order told, at most kMaxAhead waiting (the oldest goes); one
  // already composed or waiting is left as it is. A composed one is kept a while however much
  // else asks for room. A run drawn a second time while still waiting is finished at once.
  void Upcoming(const std::vector<TextDraw>& run, TextsDue due);
  // A frame's share of the work ahead: copies measured, lines shaped and glyphs rasterised
  // (see TextRenderer::prepared), output pixels of copies composed. Each step does one copy at
  // least.
  static constexpr std::size_t kMeasuredCopies = 32;
  static constexpr long kPreparedAFrame = 6;
  static constexpr long kComposedPixels = 96 * 1024;
  static constexpr std::size_t kMaxAhead = 8;

  TextRunStats stats() const;

 private:
  struct Entry {
    std::size_t hash = 0;
    std::vector<TextDraw> run;
    SDL_Texture* texture = nullptr;  // null: the run shows nothing on screen
    SDL_Rect place{};                // output pixels
    std::vector<SDL_Rect> bands;     // the parts of `place` with ink, relative to it
    std::vector<SDL_Point> at;       // where each band lies in the texture (bands one under another)
    ImageSize size;                  // the texture's
    std::uint64_t frame = 0;         // last frame it was drawn in
    std::uint64_t order = 0;         // last use, for least-recently-used eviction
    bool ahead = false;              // composed from an announcement, not seen drawn yet
  };
  // An announced run being composed.
  struct Ahead {
    std::vector<TextDraw> run;
    std::size_t hash = 0;
    SDL_Rect box{}, place{};  // the copies' bounds so far; the run's place once all are measured
    bool any = false, visible = false;
    std::size_t measured = 0;  // copies measured so far
    std::vector<long> areas;   // each measured copy's output pixels
    std::size_t next = 0;      // copies composed so far
    std::vector<std::uint32_t> pixels;
    int rows_done = 0;               // rows of pixels already turned to straight colour
    std::vector<SDL_Rect> bands;     // the inked parts of those rows
    std::uint64_t due = 0;           // the frame its composing starts
    std::uint64_t deadline = 0;      // the frame it is best composed by; 0: none
  };

  Entry* Find(std::size_t hash, const std::vector<TextDraw>& run);
  // How the pending run is drawn this frame (see Decide): its composed entry, or null.
  Entry* Choose();
  // Makes room for `pixels` more composed pixels by dropping runs not drawn in this frame or
  // the one before; false if there is no such room.
  bool MakeRoom(long pixels);
  // The pending run composed into a new entry, or null when it cannot be.
  Entry* Compose(std::size_t hash);
  // The output pixels `run` covers, on screen; false if none.
  bool Place(const std::vector<TextDraw>& run, SDL_Rect* place);
  // Copies [begin, end) of `run` composed over `pixels` (place's size): on the CPU where a copy
  // allows, else by the renderer into a target; false if the renderer could not.
  bool ComposeCopies(const std::vector<TextDraw>& run, std::size_t begin, std::size_t end, const SDL_Rect& place,
                     std::vector<std::uint32_t>& pixels);
  // e's texture: the inked bands (e.bands) of `pixels`, straight colour w pixels a row, packed
  // one under another; false if it cannot be made.
  bool MakeTexture(const std::vector<std::uint32_t>& pixels, int w, Entry& e);
  // A new entry for `run` from its composed `pixels` (null texture when not visible); null when
  // no texture can be made.
  Entry* Keep(std::size_t hash, const std::vector<TextDraw>& run, const SDL_Rect& place, bool visible,
              std::vector<std::uint32_t>& pixels);
  // One step of composing the first announced run that is due, a frame's share.
  void StepAhead();
  // One step of composing `a`, a frame's share (see kMeasuredCopies): measuring copies (shaping
  // and rasterising their glyphs), composing them, turning part of its rows to straight colour
  // and uploading them, then keeping it. True once it is done with (kept or given up).
  bool Step(Ahead& a);
  // The waiting announcement of `run`, or end().
  std::deque<Ahead>::iterator Waiting(std::size_t hash, const std::vector<TextDraw>& run);
  void DropAhead(std::deque<Ahead>::iterator it);
  void DrawComposed(const Entry& e);
  void Clear();

  SDL_Renderer* renderer_;
  TextRenderer& text_;
  SDL_Surface* direct_ = nullptr;
  std::vector<std::uint8_t> scratch_;
  double scale_ = 1, nudge_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<TextDraw> pending_;
  std::vector<Entry> entries_;
  std::unordered_set<std::size_t> seen_before_, seen_now_;  // run hashes of the last frame, this one
  std::unordered_set<std::size_t> refused_;                 // runs the renderer could not compose
  std::uint64_t frame_ = 0, order_ = 0;
  std::vector<std::uint32_t> pixels_;
  std::deque<Ahead> ahead_;
  TextRunStats stats_;
};

}  // namespace vellaro::sdl
