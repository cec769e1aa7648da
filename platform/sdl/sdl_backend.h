#pragma once
// The SDL backend: a letterboxed portrait window, or an offscreen 600×1080 software target
// (headless), with the app's pictures, fonts and sound. It is the app's Canvas, Images, Display
// and Audio; the run loop calls BeginFrame, draws, then EndFrame, and polls input once a frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/input.h"
#include "platform/sdl/asset_error.h"
#include "platform/services.h"

namespace vellaro::sdl {

struct BackendOptions {
  bool headless = false;
  std::string assets_dir;
  std::vector<std::string> required_sprites;  // missing or undecodable → AssetError
  int height = 1080;  // headless target height (taller for sheets); a window is always 600×1080
  std::vector<std::string> required_sounds{};  // NAME.ogg, the sounds played (no other is decoded): missing or undecodable → AssetError
  double output_scale = 1;  // headless: output pixels per GUI unit (store pictures draw at 1.8)
  // Pictures whose pixels stay out of memory until drawn (checked at start like the others).
  std::vector<std::string> on_demand_sprites{};
  // Pictures the loader decodes before all others (those of the first frames).
  std::vector<std::string> first_sprites{};
  // Every picture file is checked before Create returns (its structure and checksums, see
  // CheckPng). 0: every picture is also decoded there, and a broken one throws. N > 0: they are
  // decoded ahead while the first frames play (on worker threads, or a picture between frames
  // where there are none), on-demand ones when drawn; every file is checked by the end of frame
  // N and a broken one reported by PictureFault, one that fails to decode when it does.
  int picture_check_frames = 0;
};

// How text runs were drawn (see text_runs.h).
struct TextRunStats {
  long copies_drawn = 0;   // copies drawn one by one
  long runs_composed = 0;  // runs rendered into a texture
  long runs_reused = 0;    // runs drawn as one copy of their texture
  long held_bytes = 0;     // composed runs held now, four bytes a pixel of their places (as budgeted)
};

class SdlBackend : public Canvas, public Images, public Display, public Audio {
  struct Impl;

 public:
  static constexpr int kWidth = 600, kHeight = 1080;  // GUI space and the headless target

  // Loads every asset and opens the window (or the offscreen target). Throws AssetError naming
  // a missing or corrupt asset, std::runtime_error when SDL cannot give a window or renderer.
  static std::unique_ptr<SdlBackend> Create(const BackendOptions& options);

  // Create in stages, each a short piece of it: the pictures checked, the fonts checked, the
  // sounds checked, the target or window (on the page, its canvas's WebGL context), the renderer
  // and the rest. The page runs each in a task of its own; Next throws as Create does.
  class Opening {
   public:
    explicit Opening(const BackendOptions& options);
    ~Opening();
    bool done() const { return stage_ == kStages; }
    void Next();
    std::unique_ptr<SdlBackend> Take();  // once done

    static constexpr int kStages = 5;

   private:
    friend class SdlBackend;  // its Create shares the stages' parts
    void RunStage(int stage);
    static void OpenPictures(Impl& impl);
    static void CheckFonts(Impl& impl);
    static void OpenTarget(Impl& impl);
    static void OpenWindow(Impl& impl);
    static void OpenRenderer(Impl& impl);
    static void Finish(Impl& impl);
    std::unique_ptr<Impl> impl_;
    int stage_ = 0;
  };
  ~SdlBackend() override;

  // Canvas
  void Sprite(const std::string& name, double x, double y, double xscale, double yscale,
              double alpha) override;
  void Text(const TextDraw& t) override;
  void SetTextLanguage(const std::string& code) override;
  void Line(double x1, double y1, double x2, double y2, double width, Color c, double alpha) override;
  void Rect(double x1, double y1, double x2, double y2, Color c, double alpha) override;
  void RoundRect(double x1, double y1, double x2, double y2, double rx, double ry, Color c,
                 double alpha) override;
  std::optional<TextSize> MeasureText(const TextDraw& t) override;

  // Images
  std::optional<ImageSize> Size(const std::string& name) const override;
  // Decodes on-demand pictures ahead on a loader thread, stretched to `scale` too (headless);
  // their textures follow between frames.
  void Upcoming(const std::vector<std::string>& names, double scale) override;
  void UpcomingTexts(const std::vector<TextDraw>& run, TextsDue due) override;
  void Needed(const std::vector<std::string>& names) override;
  void Likely(const std::vector<std::string>& names) override;

  // Display
  void KeepScreenAwake() override;
  // Only records the wish: the desktop window goes full screen with F11 alone, so the app
  // asking for it at start does not take over the user's desktop.
  void SetFullscreen(bool on) override;
  void SetGuiSize(int w, int h) override;
  void SetAppCanvas(bool on) override;

  // Audio
  void PlaySound(const std::string& name, int priority, bool loop) override;

  // Text copies are held back and drawn as runs (see text_runs.h), and pictures until the next
  // other drawing (an opaque rectangle over the whole frame drops them unseen): any other
  // drawing, EndFrame, SavePng, PixelAt, the next BeginFrame or FlushText draws what is pending
  // first, so the drawing order is the one the calls were made in.
  void FlushText();
  // While hidden, the Canvas calls draw nothing: what an opaque cover hides this frame (an
  // interstitial over the app), or frames no one will see (store pictures' frames between shots).
  void Hide(bool hidden);
  // How the text runs were drawn so far (for tests).
  TextRunStats text_run_stats() const;
  // How many times a background's texture went (see SpriteStore).
  long pictures_released() const;
  // Stretched copies of pictures kept now (for tests).
  long stretched_copies() const;
  // Output pixels redrawn so far (headless: only what changed is redrawn, see damage.h).
  long redrawn_pixels() const;
  // The current frame's pixels, 0xRRGGBB row by row (headless; for tests, same timing as
  // SavePng); empty in a window.
  std::vector<std::uint32_t> FramePixels();

  // Starts a frame: clears to black.
  void BeginFrame();
  // Ends a frame: draws the toast, if any, and presents; in window mode waits for the next
  // 60th of a second.
  void EndFrame();
  // A broken picture found by the background loader ("cannot decode picture FILE: reason"), or a
  // font that could not be opened at the first text, if any so far; with `wait` (at the end of a run: nothing is drawn after it), once every
  // picture has been checked.
  std::optional<std::string> PictureFault(bool wait);
  // This frame's input in GUI units (headless: none). Sets *quit when the window is closed.
  std::vector<InputEvent> PollInput(bool* quit);
  // Writes the current frame, 600×1080 (headless: 600×height, times the output scale), as PNG (call after drawing,
  // before EndFrame in window mode; headless keeps the frame until the next BeginFrame).
  bool SavePng(const std::string& path, std::string* error);
  // One pixel of the current frame (for tests; same timing as SavePng).
  Color PixelAt(int x, int y);
  // Whether every character of `utf8` has a glyph in `font`; the others go to *missing.
  bool FontCovers(const std::string& font, const std::string& utf8, std::string* missing);
  // Shows `text` at the bottom of the window for about two seconds (nothing headless).
  void ShowToast(const std::string& text);

  // Draws a text the straightforward way (rasterised anew into a fresh surface every call):
  // the benchmark's baseline, not for the app.
  void TextUncached(const TextDraw& t);

  bool headless() const;
  bool fullscreen_requested() const;
  bool app_canvas() const;
  bool screen_kept_awake() const;
  ImageSize gui_size() const;

 private:
  explicit SdlBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace vellaro::sdl
