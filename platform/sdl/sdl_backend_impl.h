#pragma once
// The backend's insides, shared by its source files (not for users of the backend).
#include <SDL.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sdl/render/damage.h"
#include "platform/sdl/render/full_screen.h"
#include "platform/sdl/desktop/input_translator.h"
#include "platform/sdl/render/shapes.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sound/sound_player.h"
#include "platform/sdl/pictures/sprite_store.h"
#include "platform/sdl/text/text_renderer.h"
#include "platform/sdl/text/text_runs.h"

namespace vellaro::sdl {

// The headless target's format: without an alpha channel in the destination the software
// renderer takes its fastest blending loops.
inline constexpr Uint32 kTargetFormat = SDL_PIXELFORMAT_RGB888;

struct SdlBackend::Impl {
  ~Impl();

  // Output pixels per GUI unit (1 headless); re-read every frame since the window may resize.
  void UpdateScale();
  // Window: lays the 600×1080 picture out again (letterboxed) whenever the renderer's output
  // size changes, whatever the reason (F11, a resize, a moved display).
  void KeepLetterbox();
  // Draws what is held back: pictures (see Sprite) and pending text runs, in call order.
  void FlushDrawing();
  void DrawToast();
  void Pace();
  // The current frame as a new surface in kTargetFormat (caller frees), or null: 600×frame_h
  // from a window, the target's own size headless.
  SDL_Surface* Capture(std::string* error);

  BackendOptions options;
  bool video = false;  // the video subsystem was started by us
  SDL_Window* window = nullptr;
  SDL_Surface* target = nullptr;  // headless only
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<TextRenderer> text;
  std::unique_ptr<TextRuns> runs;  // every Text call goes through here
  std::unique_ptr<SpriteStore> sprites;
  std::unique_ptr<SoundPlayer> sound;  // made after the first frame (OpenSound)
  // The sounds' check (CheckSounds) on a thread of its own below the drawing thread, from the
  // start to the player's making or the run's end; what it decoded until the player takes it.
  std::thread sound_check;
  DecodedSounds decoded_sounds;
  std::exception_ptr sound_failure;
  std::string sound_fault;  // a broken sound, named once its check is joined (JoinSoundCheck)
  bool sounds_checked = false;  // CheckSoundsNow has run (on sound_check, or here)
  void CheckSoundsNow();
  // Waits for the sounds' check, or makes it now when no thread did (a single core).
  void JoinSoundCheck();
  struct AskedSound {
    std::string name;
    int priority;
    bool loop;
  };
  std::vector<AskedSound> asked_sounds;  // asked for before it
  InputTranslator input;
  FullScreen full_screen;
  int output_w = 0, output_h = 0;  // the output size the letterbox was laid out for
  double scale = 1;
  int frame_h = SdlBackend::kHeight;  // height of the frame SavePng writes

  RoundRectMasks round_masks;  // headless: rounded rectangles drawn again are one masked blend
  bool hidden = false;          // drawing calls do nothing (see SdlBackend::Hide)

  bool fullscreen_requested = false, app_canvas = false, kept_awake = false;
  ImageSize gui{SdlBackend::kWidth, SdlBackend::kHeight};

  // Pictures drawn since the last other drawing, held back so that an opaque rectangle over the
  // whole frame can drop them unseen (the splash's first frame, a transition's full-black one):
  // their pictures need not even be decoded yet.
  struct HeldSprite {
    std::string name;
    double x, y, xscale, yscale, alpha;
  };
  std::vector<HeldSprite> held;
  // Headless: the frame's clear to black waits for the first drawing, which makes it needless
  // when that drawing is an opaque picture over the whole frame (every screen's background).
  bool clear_pending = false;
  void OpenSound();
  void ClearIfPending();

  // The drawing calls, done now (the immediate path; the listed frame replays them).
  void SpriteNow(const std::string& name, double x, double y, double xscale, double yscale, double alpha);
  void TextNow(const TextDraw& t);
  void LineNow(double x1, double y1, double x2, double y2, double width, Color c, double alpha);
  void RectNow(double x1, double y1, double x2, double y2, Color c, double alpha);
  void RoundRectNow(double x1, double y1, double x2, double y2, double rx, double ry, Color c, double alpha);
  // Fills the frame, or the area being redrawn, with one colour.
  void Clear(Uint8 r, Uint8 g, Uint8 b);

  // Headless at one pixel per unit, a frame's calls are listed as they come and drawn when the
  // frame is read or ends, only where they changed since the last frame (see damage.h).
  // VELLARO_REDRAW=full draws every frame whole; =show tints each redrawn area.
  bool damage = false, show_damage = false;
  bool listing = false;    // this frame's calls are being listed, not drawn yet
  bool draw_whole = true;  // the next listed frame is drawn whole: the frame is not its last list's
  bool run_break = false;  // the next text starts a new run (the frame was hidden in between)
  std::vector<DrawOp> ops, last_ops;
  bool clipped = false;    // drawing is clipped to `clip`, an area being redrawn
  SDL_Rect clip{};
  long redrawn_pixels = 0;  // over the run, for the debug tint's colour and for tests
  // Lists one call (the first of a frame starts the list).
  void List(DrawOp op);
  // Draws the listed calls: the changed areas, or the whole frame.
  void DrawListed();
  // A fade's veil, a translucent rectangle over the whole frame, at ops[veil]: what lies under
  // it is drawn (where it changed) and kept in `under`, then the veil is one pass from there
  // into the frame, then what lies over it.
  void DrawVeiled(std::size_t veil);
  std::vector<std::uint32_t> under;  // the frame beneath the last frame's veil, 4 × width bytes a row
  std::vector<DrawOp> last_under;    // the calls that drew it
  bool under_kept = false;           // the last frame was veiled, and `under` is its
  std::size_t last_veil = 0;         // the veil's place in the last frame's list, then
  // Rows an opaque full-width rectangle over the veil at ops[veil] covers (the banner's ground)
  // where nothing changes: the calls over the veil are last frame's and nothing beneath was
  // redrawn there (`beneath`), so neither the veil nor what lies over it is drawn there again;
  // or no rows.
  SDL_Rect KeptBand(std::size_t veil, const DamagePlan& beneath) const;
  // Beneath what moves (a pulse, rising hearts): the frame as the first `base_n` calls of the
  // last list draw it, kept in `under` while no veil is, so an area redrawn is that block copied
  // and the calls from there on replayed. Made when the first call that changes stays the same
  // a few frames running; gone once a call beneath it changes.
  bool base_kept = false;
  std::size_t base_n = 0;
  std::size_t last_first_change = 0;  // the last frame's first changed call (see FirstChange)
  int first_change_frames = 0;        // frames running it has been there
  // The index of the first call of `ops` unlike the last list's, at the start of its text run.
  std::size_t FirstChange() const;
  // Draws the whole frame, keeping what the first n calls draw as the base.
  void DrawKeepingBase(std::size_t n);
  // Draws ops[begin, end) as `plan` says.
  void DrawPlanned(const DamagePlan& plan, std::size_t begin, std::size_t end);
  // Replays ops[begin, end) clipped to `area` (null: the whole frame).
  void Replay(const SDL_Rect* area, std::size_t begin, std::size_t end);
  void SetClip(const SDL_Rect* area);

  std::string toast;
  Uint64 toast_until = 0;  // SDL ticks, ms
  Uint64 next_frame = 0;   // performance counter
  long frames_ended = 0;
};

}  // namespace vellaro::sdl
