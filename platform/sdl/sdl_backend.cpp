#include "platform/sdl/sdl_backend.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <thread>

#include "platform/sdl/sdl_backend_impl.h"
#include "platform/sdl/asset_error.h"
#include "platform/sdl/below_drawing.h"
#include "platform/sdl/startup_clock.h"
#include "platform/sdl/render/colour_blend.h"
#include "platform/sdl/render/straight_blend.h"
#include "platform/sdl/render/shapes.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web/web_browser.h"
#endif

namespace vellaro::sdl {
namespace {

constexpr Uint64 kToastMs = 2000;

// A portrait window about 80% of the display's height.
void WindowSize(int* w, int* h) {
  SDL_Rect bounds;
  *h = SdlBackend::kHeight * 3 / 4;
  if (SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.h > 0) *h = bounds.h * 8 / 10;
  *w = *h * SdlBackend::kWidth / SdlBackend::kHeight;
}

// SDL falls back to its invisible offscreen (or dummy) video driver when no display answers:
// a window there would run unseen for ever. Only a driver named in SDL_VIDEODRIVER may be one.
void RefuseInvisibleVideo() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return;
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint, or else the variable
  if (asked && std::string(asked).find(name) != std::string::npos) return;
  throw std::runtime_error("there is no display to open a window on (SDL found only its invisible \"" +
                           name + "\" video driver)");
}

}  // namespace

SdlBackend::Impl::~Impl() {
#ifdef __EMSCRIPTEN__
  web::HoldFramesWhile(nullptr);
#endif
  if (sound_check.joinable()) sound_check.join();
  sound.reset();
  runs.reset();
  text.reset();  // atlases and pictures are textures of the renderer: they go first
  sprites.reset();
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (target) SDL_FreeSurface(target);
  if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlBackend::Impl::UpdateScale() {
  float sx = 1, sy = 1;
  if (window || options.output_scale != 1) SDL_RenderGetScale(renderer, &sx, &sy);
  scale = sx > 0 ? sx : 1;
  text->SetOutputScale(scale);
  // A scaled renderer may truncate k/scale·scale to k−1: aim a little inside the pixel.
  const double nudge = scale == 1 ? 0 : 1.0 / 32;
  text->SetPixelNudge(nudge);
  runs->SetOutput(scale, static_cast<int>(std::ceil(kWidth * scale)), static_cast<int>(std::ceil(frame_h * scale)),
                  nudge);
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options) {
#ifdef __EMSCRIPTEN__
  Opening opening(options);
  while (!opening.done()) opening.Next();
  return opening.Take();
#else
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  Opening::OpenPictures(*impl);
  // The fonts' check runs beside the renderer's making and the loader's decoding of the first
  // pictures; the first frame waits for it.
  auto check = [impl = impl.get()] { Opening::CheckFonts(*impl); };
  // The sounds are first played frames after the first: their check and decoding go below the
  // drawing thread (on one core, they wait for the player's making instead), a broken one named
  // by PictureFault once the player is made (frame 2) or the run ends.
  if (UsableCores() > 1)
    impl->sound_check = std::thread([impl = impl.get()] {
      RunBelowDrawing();
      impl->CheckSoundsNow();
    });
  std::exception_ptr check_failure;
  std::thread checker([&] {
    try {
      check();
    } catch (...) {
      check_failure = std::current_exception();
    }
  });
  const JoinedAtScopeEnd joined{checker};  // the checker goes before anything it touches

  if (options.headless) {
    Opening::OpenTarget(*impl);
  } else {
    Opening::OpenWindow(*impl);
    Opening::OpenRenderer(*impl);
  }
  StartupStamp("renderer");
  checker.join();
  if (check_failure) std::rethrow_exception(check_failure);
  Opening::Finish(*impl);
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
#endif
}

SdlBackend::Opening::Opening(const BackendOptions& options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

SdlBackend::Opening::~Opening() = default;

void SdlBackend::Opening::Next() {
  if (done()) throw std::logic_error("the backend is open already");
  RunStage(stage_);
  ++stage_;  // a stage that threw is not passed
}

void SdlBackend::Opening::RunStage(int stage) {
  Impl& impl = *impl_;
  switch (stage) {
    case 0:
      return OpenPictures(impl);
    case 1:
      return CheckFonts(impl);
    case 2:
      // The sounds checked and decoded here, for the player made after the first frame.
      impl.decoded_sounds = CheckSounds(impl.options.assets_dir, impl.options.required_sounds);
      impl.sounds_checked = true;
      return;
    case 3:
      if (impl.options.headless) return OpenTarget(impl);
      return OpenWindow(impl);
    case 4:
      if (!impl.options.headless) OpenRenderer(impl);
      StartupStamp("renderer");
      return Finish(impl);
  }
}

// The hints, and the pictures checked.
void SdlBackend::Opening::OpenPictures(Impl& impl) {
  const BackendOptions& options = impl.options;
  StartupStamp("create");
  // Without this, SDL 2.26 presents even a software renderer through an OpenGL context (Mesa),
  // which doubles the frame time.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // One primary touch: real mouse and real fingers only, no synthesised duplicates.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

  // SIGINT and SIGTERM belong to the run loop (it flushes the trace and exits 128 + N).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef __EMSCRIPTEN__
  // SDL takes every key it hears (Tab too): it hears only the canvas, which the page never
  // focuses, so the page's controls and its accessible layer keep the keyboard (web/a11y_layer.js
  // gives the app its back key).
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif

  // Every asset is checked before a window appears. The pictures first: the loader then
  // decodes the first frames' pictures while the fonts open.
  impl.sprites = std::make_unique<SpriteStore>();
  impl.sprites->Open(options.assets_dir, options.required_sprites, options.on_demand_sprites,
                     options.first_sprites, options.picture_check_frames > 0);
  StartupStamp("pictures");
#ifdef __EMSCRIPTEN__
  // The browser decodes the pictures: a frame waits for those it is known to draw.
  web::HoldFramesWhile([sprites = impl.sprites.get()] { return sprites->HoldFrame(); });
#endif
}

void SdlBackend::Opening::CheckFonts(Impl& impl) {
  impl.text = std::make_unique<TextRenderer>(impl.options.assets_dir);
  StartupStamp("fonts");
}

// The offscreen frame and its software renderer.
void SdlBackend::Opening::OpenTarget(Impl& impl) {
  const BackendOptions& options = impl.options;
  if (options.height <= 0 || options.height > 16384) {
    throw std::runtime_error("offscreen frame height out of range: " + std::to_string(options.height));
  }
  if (!(options.output_scale >= 1 && options.output_scale <= 4)) {
    throw std::runtime_error("offscreen output scale out of range: " + std::to_string(options.output_scale));
  }
  impl.frame_h = options.height;
  const int pw = static_cast<int>(std::lround(kWidth * options.output_scale));
  const int ph = static_cast<int>(std::lround(impl.frame_h * options.output_scale));
  impl.target = SDL_CreateRGBSurfaceWithFormat(0, pw, ph, 32, kTargetFormat);
  if (!impl.target) throw std::runtime_error(std::string("cannot make the offscreen frame: ") + SDL_GetError());
  impl.renderer = SDL_CreateSoftwareRenderer(impl.target);
  if (!impl.renderer) throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
  if (options.output_scale != 1) SDL_RenderSetLogicalSize(impl.renderer, kWidth, impl.frame_h);
}

// The window. On the page its canvas gets its WebGL context here, a task before the renderer.
void SdlBackend::Opening::OpenWindow(Impl& impl) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw std::runtime_error(std::string("cannot open a window (try --headless): ") + SDL_GetError());
  }
  impl.video = true;
  RefuseInvisibleVideo();
  int w = 0, h = 0;
  WindowSize(&w, &h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#ifdef __EMSCRIPTEN__
  // The renderer's own context, asked for up front: made for a window without it, SDL's GLES2
  // renderer would make the window (and size its canvas) again. No depth buffer: nothing drawn
  // uses one.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  flags |= SDL_WINDOW_OPENGL;
#endif
  impl.window = SDL_CreateWindow("Vellaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!impl.window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  web::MakeCanvasContext();  // at the size the window gave its canvas
#endif
}

void SdlBackend::Opening::OpenRenderer(Impl& impl) {
  impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_ACCELERATED);
  if (!impl.renderer) impl.renderer = SDL_CreateRenderer(impl.window, -1, SDL_RENDERER_SOFTWARE);
  if (!impl.renderer) throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
  SDL_RenderSetLogicalSize(impl.renderer, kWidth, kHeight);
}

// The pictures and the texts handed to the renderer.
void SdlBackend::Opening::Finish(Impl& impl) {
  const BackendOptions& options = impl.options;
  impl.sprites->SetRenderer(impl.renderer, impl.target);
  // Headless frames follow one another at once and would overtake the loader on the first
  // pictures (frame 2 would wait for them); a window's first frames are paced, so there the
  // loader is done long before they are drawn and waiting here would only delay the window.
  if (options.headless) impl.sprites->Prepare(options.first_sprites);
  StartupStamp("splash");
  impl.text->SetRenderer(impl.renderer);
  impl.text->SetFrame(StraightBlendTarget(impl.target));
  impl.runs = std::make_unique<TextRuns>(impl.renderer, *impl.text);
  impl.runs->SetDirect(StraightBlendTarget(impl.target));
  // The headless frame at one pixel per unit is redrawn where it changed, unless told otherwise.
  const char* redraw = std::getenv("VELLARO_REDRAW");
  const std::string redraw_mode = redraw ? redraw : "";
  if (!redraw_mode.empty() && redraw_mode != "full" && redraw_mode != "changed" && redraw_mode != "show")
    throw std::runtime_error("VELLARO_REDRAW is \"" + redraw_mode + "\": it may be full, changed or show");
  impl.damage = impl.target && options.output_scale == 1 && redraw_mode != "full";
  impl.show_damage = impl.damage && redraw_mode == "show";
  impl.UpdateScale();
  StartupStamp("created");
}

std::unique_ptr<SdlBackend> SdlBackend::Opening::Take() {
  if (!done()) throw std::logic_error("the backend is not open yet");
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl_)));
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

void SdlBackend::Impl::CheckSoundsNow() {
  try {
    decoded_sounds = CheckSounds(options.assets_dir, options.required_sounds);
    StartupStamp("sounds");
  } catch (...) {
    sound_failure = std::current_exception();
  }
  sounds_checked = true;
}

void SdlBackend::Impl::JoinSoundCheck() {
  if (sound_check.joinable()) {
    sound_check.join();
  } else if (!sounds_checked) {
    CheckSoundsNow();
  }
  if (!sound_failure) return;
  try {
    std::rethrow_exception(sound_failure);
  } catch (const AssetError& e) {
    sound_fault = e.what();
  }
}

// The sound player (the audio device, and the sounds decoded by the check) is made after the
// first frame: the splash's sound is asked for frames later, and nothing drawn waits for it.
void SdlBackend::Impl::OpenSound() {
  JoinSoundCheck();
  if (!sound_fault.empty()) return;  // the run ends at this frame's end (PictureFault)
#ifdef __EMSCRIPTEN__
  sound = std::make_unique<SoundPlayer>(
      std::move(decoded_sounds), !options.headless, [] { return web::AudioLocked(); },
      [](const WaitingSounds::Sound& s, bool played) { web::NoteSound(s.name, played, s.offset_ms); });
#else
  sound = std::make_unique<SoundPlayer>(std::move(decoded_sounds), !options.headless);
#endif
  decoded_sounds.clear();
  for (const auto& [name, priority, loop] : asked_sounds) sound->Play(name, priority, loop);
  asked_sounds.clear();
}

void SdlBackend::Impl::ClearIfPending() {
  if (!clear_pending) return;
  clear_pending = false;
  if (!held.empty()) {
    const HeldSprite& h = held.front();
    const SDL_Rect area = clipped ? clip : SDL_Rect{0, 0, kWidth, frame_h};
    if (scale == 1 && sprites->CoversOpaquely(h.name, h.x, h.y, h.xscale, h.yscale, h.alpha, area)) return;
  }
  Clear(0, 0, 0);
}

void SdlBackend::Impl::Clear(Uint8 r, Uint8 g, Uint8 b) {
  if (target && scale == 1) {  // the pixels SDL's fill would write, into the frame itself
    SDL_RenderFlush(renderer);
    const SDL_Rect whole{0, 0, target->w, target->h};
    SDL_Rect area;
    if (!SDL_IntersectRect(clipped ? &clip : &whole, &whole, &area)) return;
    FillColour(static_cast<std::uint32_t*>(target->pixels) + static_cast<std::ptrdiff_t>(area.y) * (target->pitch / 4) + area.x,
               target->pitch, area.w, area.h, SDL_MapRGB(target->format, r, g, b));
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, r, g, b, 255);
  if (clipped) {
    SDL_RenderFillRect(renderer, &clip);  // a clear would ignore the clip
  } else {
    SDL_RenderClear(renderer);
  }
}

void SdlBackend::Impl::FlushDrawing() {
  if (listing) DrawListed();
  ClearIfPending();
  for (const HeldSprite& h : held) sprites->Draw(h.name, h.x, h.y, h.xscale, h.yscale, h.alpha, scale);
  held.clear();
  runs->Flush();  // at most one of the two holds anything: each drawing kind flushes the other
}

void SdlBackend::Sprite(const std::string& name, double x, double y, double xscale, double yscale,
                        double alpha) {
  if (impl_->hidden) return;
  if (!impl_->damage) return impl_->SpriteNow(name, x, y, xscale, yscale, alpha);
  DrawOp op;
  op.kind = DrawOp::Kind::sprite;
  op.name = name;
  op.v[0] = x, op.v[1] = y, op.v[2] = xscale, op.v[3] = yscale, op.v[4] = alpha;
  impl_->List(std::move(op));
}

void SdlBackend::Impl::SpriteNow(const std::string& name, double x, double y, double xscale, double yscale,
                                 double alpha) {
  runs->Flush();
  if (std::lround(std::clamp(alpha, 0.0, 1.0) * 255) == 0) return;
  held.push_back({name, x, y, xscale, yscale, alpha});
}

void SdlBackend::Text(const TextDraw& t) {
  if (impl_->hidden) return;
  if (!impl_->damage) return impl_->TextNow(t);
  DrawOp op;
  op.kind = DrawOp::Kind::text;
  op.text = t;
  impl_->List(std::move(op));
}

void SdlBackend::Impl::TextNow(const TextDraw& t) {
  if (!held.empty()) FlushDrawing();
  runs->Add(t);
}

std::optional<TextSize> SdlBackend::MeasureText(const TextDraw& t) {
  const TextExtent e = impl_->text->Measure(t);
  return TextSize{e.w, e.h};
}

void SdlBackend::SetTextLanguage(const std::string& code) {
  impl_->FlushDrawing();  // what was drawn before is shaped as it was
  impl_->runs->Forget();
  impl_->text->SetLanguage(code);
  impl_->draw_whole = true;  // the same calls may now shape otherwise
}

void SdlBackend::TextUncached(const TextDraw& t) {
  impl_->FlushDrawing();
  impl_->draw_whole = true;  // drawn outside the list
  impl_->text->DrawUncached(t);
}

void SdlBackend::FlushText() { impl_->FlushDrawing(); }

void SdlBackend::Hide(bool hidden) {
  if (hidden && !impl_->hidden) {
    impl_->run_break = true;  // a listed frame breaks its runs where a drawn one flushes them
    if (!impl_->listing) impl_->FlushDrawing();
  }
  impl_->hidden = hidden;
}
TextRunStats SdlBackend::text_run_stats() const { return impl_->runs->stats(); }
long SdlBackend::pictures_released() const { return impl_->sprites->released(); }

long SdlBackend::stretched_copies() const { return impl_->sprites->stretched_copies(); }

void SdlBackend::Line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
  if (impl_->hidden) return;
  if (!impl_->damage) return impl_->LineNow(x1, y1, x2, y2, width, c, alpha);
  DrawOp op;
  op.kind = DrawOp::Kind::line;
  op.v[0] = x1, op.v[1] = y1, op.v[2] = x2, op.v[3] = y2, op.v[4] = width, op.v[5] = alpha;
  op.color = c;
  impl_->List(std::move(op));
}

void SdlBackend::Impl::LineNow(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
  FlushDrawing();
  DrawLine(renderer, x1, y1, x2, y2, width, c, alpha, scale, target);
}

void SdlBackend::Rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
  if (impl_->hidden) return;
  if (!impl_->damage) return impl_->RectNow(x1, y1, x2, y2, c, alpha);
  DrawOp op;
  op.kind = DrawOp::Kind::rect;
  op.v[0] = x1, op.v[1] = y1, op.v[2] = x2, op.v[3] = y2, op.v[4] = alpha;
  op.color = c;
  impl_->List(std::move(op));
}

void SdlBackend::Impl::RectNow(double x1, double y1, double x2, double y2, Color c, double alpha) {
  const bool covers_frame = std::min(x1, x2) <= 0 && std::min(y1, y2) <= 0 && std::max(x1, x2) >= kWidth &&
                            std::max(y1, y2) >= frame_h && std::lround(std::clamp(alpha, 0.0, 1.0) * 255) == 255;
  if (covers_frame) {
    held.clear();           // hidden under it
    clear_pending = false;  // and it is a clear itself
  }
  FlushDrawing();
  // Over the whole frame the rectangle is a clear: the same pixels (a window's letterbox bars
  // are black already), without a drawing pipeline (which a software OpenGL builds on first use).
  const auto channel = [](int v) { return static_cast<Uint8>(std::clamp(v, 0, 255)); };
  if (covers_frame && (target || (channel(c.r) == 0 && channel(c.g) == 0 && channel(c.b) == 0))) {
    Clear(channel(c.r), channel(c.g), channel(c.b));
    return;
  }
  DrawRect(renderer, x1, y1, x2, y2, c, alpha, scale, target);
}

void SdlBackend::RoundRect(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                           double alpha) {
  if (impl_->hidden) return;
  if (!impl_->damage) return impl_->RoundRectNow(x1, y1, x2, y2, rx, ry, c, alpha);
  DrawOp op;
  op.kind = DrawOp::Kind::round_rect;
  op.v[0] = x1, op.v[1] = y1, op.v[2] = x2, op.v[3] = y2, op.v[4] = rx, op.v[5] = ry, op.v[6] = alpha;
  op.color = c;
  impl_->List(std::move(op));
}

void SdlBackend::Impl::RoundRectNow(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                                    double alpha) {
  FlushDrawing();
  DrawRoundRect(renderer, x1, y1, x2, y2, rx, ry, c, alpha, scale, target, &round_masks);
}

std::optional<ImageSize> SdlBackend::Size(const std::string& name) const {
  return impl_->sprites->Size(name);
}

void SdlBackend::Upcoming(const std::vector<std::string>& names, double scale) {
  impl_->sprites->Ahead(names, scale);
}

void SdlBackend::UpcomingTexts(const std::vector<TextDraw>& run, TextsDue due) { impl_->runs->Upcoming(run, due); }

void SdlBackend::Needed(const std::vector<std::string>& names) { impl_->sprites->Need(names); }

void SdlBackend::Likely(const std::vector<std::string>& names) { impl_->sprites->Likely(names); }

void SdlBackend::KeepScreenAwake() {
  impl_->kept_awake = true;
  SDL_DisableScreenSaver();
}

void SdlBackend::SetFullscreen(bool on) { impl_->fullscreen_requested = on; }
void SdlBackend::SetGuiSize(int w, int h) { impl_->gui = {w, h}; }
void SdlBackend::SetAppCanvas(bool on) { impl_->app_canvas = on; }

void SdlBackend::PlaySound(const std::string& name, int priority, bool loop) {
  if (impl_->sound) return impl_->sound->Play(name, priority, loop);
  impl_->asked_sounds.push_back({name, priority, loop});  // played once the player is there
}

bool SdlBackend::headless() const { return impl_->options.headless; }
bool SdlBackend::fullscreen_requested() const { return impl_->fullscreen_requested; }
bool SdlBackend::app_canvas() const { return impl_->app_canvas; }
bool SdlBackend::screen_kept_awake() const { return impl_->kept_awake; }
ImageSize SdlBackend::gui_size() const { return impl_->gui; }

bool SdlBackend::FontCovers(const std::string& font, const std::string& utf8, std::string* missing) {
  return impl_->text->Covers(font, utf8, missing);
}

void SdlBackend::Impl::KeepLetterbox() {
  if (!window) return;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || (w == output_w && h == output_h)) return;
  output_w = w, output_h = h;
  SDL_RenderSetLogicalSize(renderer, kWidth, kHeight);  // viewport and scale from the output size
}

void SdlBackend::BeginFrame() {
  if (impl_->frames_ended == 0) StartupStamp("begin");
#ifndef __EMSCRIPTEN__
  // The second frame opens the sound (a run of one frame never needs the audio device).
  if (impl_->frames_ended == 1 && !impl_->sound) impl_->OpenSound();
#endif
  impl_->FlushDrawing();
  impl_->runs->NextFrame();  // what the last frame held back is drawn, even without an EndFrame
  impl_->KeepLetterbox();
  impl_->sprites->NextFrame();
  if (impl_->sound) impl_->sound->Update();
  impl_->UpdateScale();
  impl_->clear_pending = true;
  if (!impl_->target) impl_->ClearIfPending();  // a window clears its letterbox bars too
  impl_->listing = impl_->damage;
  impl_->run_break = false;
}

void SdlBackend::ShowToast(const std::string& text) {
  if (impl_->options.headless) return;
  impl_->toast = text;
  impl_->toast_until = SDL_GetTicks64() + kToastMs;
}

void SdlBackend::Impl::DrawToast() {
  if (toast.empty()) return;
  if (SDL_GetTicks64() >= toast_until) {
    toast.clear();
    return;
  }
  TextDraw t;
  t.text = toast;
  t.font = "fnt_texto";
  t.x = kWidth / 2.0;
  t.y = 1000;
  t.xscale = t.yscale = 0.55;
  const TextExtent e = text->Measure(t);
  DrawRoundRect(renderer, t.x - e.w / 2 - 24, t.y - e.h / 2 - 10, t.x + e.w / 2 + 24, t.y + e.h / 2 + 10,
                18, 18, kBlack, 0.8, scale);
  text->Draw(t);
}

void SdlBackend::Impl::Pace() {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 period = freq / 60;
  Uint64 now = SDL_GetPerformanceCounter();
  if (next_frame == 0 || now > next_frame + period) {
    next_frame = now + period;  // first frame, or fell behind: no burst to catch up
    return;
  }
  while (now < next_frame) {
    const Uint64 ms = (next_frame - now) * 1000 / freq;
    if (ms > 1) {
      SDL_Delay(static_cast<Uint32>(ms - 1));
    } else {
      SDL_Delay(0);
    }
    now = SDL_GetPerformanceCounter();
  }
  next_frame += period;
}

void SdlBackend::EndFrame() {
  impl_->FlushDrawing();
  if (impl_->frames_ended == 0) StartupStamp("drawn");
  if (impl_->options.headless) {
    SDL_RenderFlush(impl_->renderer);
  } else {
    impl_->DrawToast();
    SDL_RenderPresent(impl_->renderer);
  }
  if (++impl_->frames_ended == 1) {
    StartupStamp("first_frame");
    if (const std::string line = StartupLine(); !line.empty()) std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (impl_->frames_ended == 1) {
#ifdef __EMSCRIPTEN__
    // The page makes its audio context, then the sound player and then the fonts in tasks of
    // their own after the first frame, long before the splash's sound and the first text (the
    // main menu's).
    web::Later([impl = impl_.get()] {
      if (!impl->options.headless) web::MakeAudioContext();
      web::Later([impl] {
        impl->OpenSound();
        web::Later([impl] { impl->text->Open(); });
      });
    });
#else
    // The fonts are opened beside the splash's frames rather than by the first text told ahead.
    impl_->text->OpenAhead();
#endif
  }
  // Every file's check (not its decoding) is done by then: a few milliseconds of the loader's.
  if (impl_->frames_ended == impl_->options.picture_check_frames) impl_->sprites->WaitChecked();
#ifndef __EMSCRIPTEN__
  if (!impl_->options.headless) impl_->Pace();  // the browser paces its frame callback itself
#endif
}

std::optional<std::string> SdlBackend::PictureFault(bool wait) {
  if (!impl_->text->fault().empty()) return impl_->text->fault();  // opened at the first text
  if (wait) impl_->JoinSoundCheck();
  if (!impl_->sound_fault.empty()) return impl_->sound_fault;
  return wait ? impl_->sprites->Finish(false) : impl_->sprites->Fault();
}

std::vector<InputEvent> SdlBackend::PollInput(bool* quit) {
  std::vector<InputEvent> out;
  if (impl_->options.headless) return out;
#ifdef __EMSCRIPTEN__
  for (int n = web::TakeBackPresses(); n > 0; --n) out.push_back({InputEvent::Type::back, 0, 0});
  for (const InputEvent& e : web::TakePageTouches()) out.push_back(e);
#endif
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (impl_->input.Translate(e, impl_->renderer, impl_->window, &out)) {
      case InputTranslator::Action::quit:
        if (quit) *quit = true;
        break;
      case InputTranslator::Action::toggle_fullscreen:
        impl_->full_screen.Toggle(impl_->window);
        break;
      case InputTranslator::Action::none:
        break;
    }
  }
  return out;
}

}  // namespace vellaro::sdl
