#include "platform/sdl/sdl_backend.h"

#include <SDL_image.h>

#include <cmath>
#include <stdexcept>

#include "platform/sdl/sdl_backend_impl.h"
#include "platform/sdl/shapes.h"
#ifdef __EMSCRIPTEN__
#include "platform/sdl/web_browser.h"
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

}  // namespace

SdlBackend::Impl::~Impl() {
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
  if (window) SDL_RenderGetScale(renderer, &sx, &sy);
  scale = sx > 0 ? sx : 1;
  text->SetOutputScale(scale);
  // A scaled renderer may truncate k/scale·scale to k−1: aim a little inside the pixel.
  const double nudge = scale == 1 ? 0 : 1.0 / 32;
  text->SetPixelNudge(nudge);
  runs->SetOutput(scale, static_cast<int>(std::ceil(kWidth * scale)), static_cast<int>(std::ceil(frame_h * scale)),
                  nudge);
}

std::unique_ptr<SdlBackend> SdlBackend::Create(const BackendOptions& options) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  // Without this, SDL 2.26 presents even a software renderer through an OpenGL context (Mesa),
  // which doubles the frame time.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // One primary touch: real mouse and real fingers only, no synthesised duplicates.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  IMG_Init(IMG_INIT_PNG);

  // Every asset is checked before a window appears.
  impl->text = std::make_unique<TextRenderer>(options.assets_dir);
  impl->sprites = std::make_unique<SpriteStore>();
  impl->sprites->Load(options.assets_dir, options.required_sprites);

  if (options.headless) {
    if (options.height <= 0 || options.height > 16384) {
      throw std::runtime_error("offscreen frame height out of range: " + std::to_string(options.height));
    }
    impl->frame_h = options.height;
    impl->target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, impl->frame_h, 32, kTargetFormat);
    if (!impl->target) throw std::runtime_error(std::string("cannot make the offscreen frame: ") + SDL_GetError());
    impl->renderer = SDL_CreateSoftwareRenderer(impl->target);
    if (!impl->renderer) throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
  } else {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      throw std::runtime_error(std::string("cannot open a window (try --headless): ") + SDL_GetError());
    }
    impl->video = true;
    int w = 0, h = 0;
    WindowSize(&w, &h);
    impl->window = SDL_CreateWindow("Vellaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl->renderer) impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->renderer) throw std::runtime_error(std::string("cannot make a renderer: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(impl->renderer, kWidth, kHeight);
  }
  impl->sprites->Upload(impl->renderer);
  impl->text->SetRenderer(impl->renderer);
  impl->runs = std::make_unique<TextRuns>(impl->renderer, *impl->text);
  impl->UpdateScale();
  impl->sound = std::make_unique<SoundPlayer>(options.assets_dir, !options.headless);
  return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SdlBackend::~SdlBackend() = default;

void SdlBackend::Sprite(const std::string& name, double x, double y, double xscale, double yscale,
                        double alpha) {
  impl_->runs->Flush();
  impl_->sprites->Draw(impl_->renderer, name, x, y, xscale, yscale, alpha, impl_->scale);
}

void SdlBackend::Text(const TextDraw& t) { impl_->runs->Add(t); }

void SdlBackend::TextUncached(const TextDraw& t) {
  impl_->runs->Flush();
  impl_->text->DrawUncached(t);
}

void SdlBackend::FlushText() { impl_->runs->Flush(); }
TextRunStats SdlBackend::text_run_stats() const { return impl_->runs->stats(); }

void SdlBackend::Line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) {
  impl_->runs->Flush();
  DrawLine(impl_->renderer, x1, y1, x2, y2, width, c, alpha, impl_->scale);
}

void SdlBackend::Rect(double x1, double y1, double x2, double y2, Color c, double alpha) {
  impl_->runs->Flush();
  DrawRect(impl_->renderer, x1, y1, x2, y2, c, alpha, impl_->scale);
}

void SdlBackend::RoundRect(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                           double alpha) {
  impl_->runs->Flush();
  DrawRoundRect(impl_->renderer, x1, y1, x2, y2, rx, ry, c, alpha, impl_->scale);
}

std::optional<ImageSize> SdlBackend::Size(const std::string& name) const {
  return impl_->sprites->Size(name);
}

void SdlBackend::KeepScreenAwake() {
  impl_->kept_awake = true;
  SDL_DisableScreenSaver();
}

void SdlBackend::SetFullscreen(bool on) { impl_->fullscreen_requested = on; }
void SdlBackend::SetGuiSize(int w, int h) { impl_->gui = {w, h}; }
void SdlBackend::SetAppCanvas(bool on) { impl_->app_canvas = on; }

void SdlBackend::PlaySound(const std::string& name, int priority, bool loop) {
  impl_->sound->Play(name, priority, loop);
}

bool SdlBackend::headless() const { return impl_->options.headless; }
bool SdlBackend::fullscreen_requested() const { return impl_->fullscreen_requested; }
bool SdlBackend::app_canvas() const { return impl_->app_canvas; }
bool SdlBackend::screen_kept_awake() const { return impl_->kept_awake; }
ImageSize SdlBackend::gui_size() const { return impl_->gui; }

bool SdlBackend::FontCovers(const std::string& font, const std::string& utf8, std::string* missing) {
  return impl_->text->Covers(font, utf8, missing);
}

void SdlBackend::BeginFrame() {
  impl_->runs->NextFrame();  // what the last frame held back is drawn, even without an EndFrame
  impl_->UpdateScale();
  SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(impl_->renderer, 0, 0, 0, 255);
  SDL_RenderClear(impl_->renderer);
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
  impl_->runs->Flush();
  if (impl_->options.headless) {
    SDL_RenderFlush(impl_->renderer);
    return;
  }
  impl_->DrawToast();
  SDL_RenderPresent(impl_->renderer);
#ifndef __EMSCRIPTEN__
  impl_->Pace();  // the browser paces its frame callback itself
#endif
}

std::vector<InputEvent> SdlBackend::PollInput(bool* quit) {
  std::vector<InputEvent> out;
  if (impl_->options.headless) return out;
#ifdef __EMSCRIPTEN__
  for (int n = web::TakeBackPresses(); n > 0; --n) out.push_back({InputEvent::Type::back, 0, 0});
#endif
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (impl_->input.Translate(e, impl_->renderer, impl_->window, &out)) {
      case InputTranslator::Action::quit:
        if (quit) *quit = true;
        break;
      case InputTranslator::Action::toggle_fullscreen: {
        const bool full = (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(impl_->window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
      }
      case InputTranslator::Action::none:
        break;
    }
  }
  return out;
}

}  // namespace vellaro::sdl
