#pragma once
// The pictures: every PNG under the assets folder, by file name without extension. They can be
// decoded on worker threads while the first frames play: a picture drawn (or measured) before
// its turn is decoded at once on the drawing thread. Decoded pixels live only until their
// texture exists. On-demand pictures are checked like the others, then read again and decoded
// when drawn; their textures go again once they have not been drawn for a while. The screens'
// backgrounds (large opaque pictures) are kept packed and their textures go the same way; they
// come back from the packed form, ahead when announced or likely (see kPackedMinPixels).
// Stretched copies kept for the headless frame go when not drawn lately, and the memory freed
// is handed back to the system now and then.
// On the page the browser decodes every picture instead, off the page's thread
// (sprite_store_browser.cpp), and a frame waits for the pictures it is known to draw.
#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/canvas.h"
#include "platform/sdl/pictures/png_file.h"

namespace vellaro::sdl {

class SpriteStore {
 public:
  SpriteStore() = default;
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;
  ~SpriteStore();

  // Lists every *.png under `dir` (any depth); throws AssetError naming the folder, two pictures
  // of one name, or a required picture that
  // is missing. With `background` the pictures are decoded on worker threads from now on,
  // `first` before the rest and on-demand ones last;
  // without (and always in a build without threads), every picture is decoded here and the
  // first broken one, in file order, throws AssetError naming it.
  void Open(const std::string& dir, const std::vector<std::string>& required,
            const std::vector<std::string>& on_demand, const std::vector<std::string>& first,
            bool background);
  // The renderer the textures belong to (call once, before drawing). `direct` is its target
  // surface when it is the headless software renderer: pictures drawn at their own size with an
  // opacity below 1 are then blended straight into it by pixman (see Draw).
  void SetRenderer(SDL_Renderer* renderer, SDL_Surface* direct);
  // Decodes (or waits for) these pictures and makes their textures now.
  void Prepare(const std::vector<std::string>& names);
  // On-demand pictures drawn soon, at `scale`: decoded on a loader thread of their own, in this
  // order, and (headless) stretched to the size that scale draws them at; their textures made
  // between frames (without threads: one decoded a frame). A picture drawn before its turn is
  // decoded at once, as always.
  void Ahead(const std::vector<std::string>& names, double scale);
  // Once a frame: makes textures of newly decoded pictures, a frame's share at a time, and drops
  // the textures of on-demand pictures not drawn lately.
  void NextFrame();
  // The page: whether the app's next frame waits for pictures the browser is still decoding
  // (those of the first frame; those announced by Ahead, from kAheadFrames after; one drawn too
  // early, from the next frame). Takes what the browser has finished meanwhile. Always false
  // elsewhere.
  bool HoldFrame();
  // Pictures the next frame draws: on the page, that frame waits for them (HoldFrame); elsewhere
  // they are decoded when drawn, as always.
  void Need(const std::vector<std::string>& names);
  // Pictures perhaps drawn after the next switch (the backgrounds of the screens the current one
  // leads to): those whose texture went come back on the ahead loader after what is announced,
  // one the loaders have not come to becomes a texture when they do, and none is released while
  // it stays in the list. Each list replaces the last.
  void Likely(const std::vector<std::string>& names);
  // How many frames ahead the app announces what it will draw: a transition's darkening.
  static constexpr long kAheadFrames = 10;

  // The first broken picture found so far ("cannot decode picture FILE: reason"), if any. Once
  // one is found every picture is checked first (their pixels no longer kept), so the message
  // names the first broken one in file order, whichever thread found it.
  std::optional<std::string> Fault();
  // Waits until every picture's file has been checked (not decoded).
  void WaitChecked();
  // Waits until every picture is checked and returns Fault(). With `keep`, the drawing thread
  // makes the textures of what is decoded meanwhile; without (the run is over), the loaders
  // stop after the picture in their hands, which is not waited for.
  std::optional<std::string> Finish(bool keep);

  // Draws picture `name` centred on (x, y), its edges on whole output pixels
  // (`pixels_per_unit` of them per GUI unit); an unknown or broken name draws nothing. On the
  // headless frame a picture at its own size and an opacity below 1 goes through pixman's vector
  // loops rather than SDL's per-pixel modulated blit; the two agree within 3 per channel
  // (pixman rounds where SDL truncates).
  void Draw(const std::string& name, double x, double y, double xscale, double yscale, double alpha,
            double pixels_per_unit);
  std::optional<ImageSize> Size(const std::string& name);
  // The output pixels Draw with these arguments may touch, at one pixel per unit; false if it
  // draws nothing. *whole: the copy is stretched or mirrored (see DrawOp::whole).
  bool Box(const std::string& name, double x, double y, double xscale, double yscale, double alpha, SDL_Rect* box,
           bool* whole);
  // How many times a background's texture was released (for tests).
  long released() const { return released_; }
  // How many stretched copies are kept now (for tests).
  long stretched_copies() const;
  // Counts `name`, listed with these arguments, as drawn this frame though it was not redrawn
  // (its pixels are still shown), at one pixel per unit.
  void Keep(const std::string& name, double x, double y, double xscale, double yscale);
  // Whether Draw with these arguments (at one pixel per unit) would cover `area` with opaque
  // pixels: a fully opaque picture, at full opacity, that can be drawn.
  bool CoversOpaquely(const std::string& name, double x, double y, double xscale, double yscale, double alpha,
                      const SDL_Rect& area);

 private:
  enum class State { pending, working, decoded, checked, failed };
  struct Picture {
    std::string name, path;
    bool on_demand = false;
    // Guarded by mutex_ (the loader writes them):
    State state = State::pending;
    int w = 0, h = 0;
    bool sized = false;  // w and h known (from the check or the decoding)
    bool opaque = false;
    std::vector<std::uint32_t> argb;    // decoded, until its texture exists
    std::vector<std::uint8_t> packed;   // a large opaque one's pixels packed (see packed_pixels.h)
    bool wanted = false;  // drawn soon (waited for, or announced while decoding): not only packed
    std::string error;
    // Drawing thread only:
    SDL_Texture* texture = nullptr;
    long last_drawn = 0;
    bool announced = false;  // named by Ahead and not drawn since: its texture is kept
    bool likely = false;     // in the last list Likely was given: its texture is kept
    long last_shown = 0;     // drawn_frames_ when it was last drawn
    // Headless only: the picture stretched to the sizes it was last drawn at (see Stretched).
    struct StretchedCopy {
      SDL_Texture* texture = nullptr;
      int w = 0, h = 0;
      long used = 0;  // drawn_frames_ when it was last drawn or kept
      bool ahead = false;  // stretched ahead and not drawn yet
    };
    std::vector<StretchedCopy> stretched;
    struct StretchedPixels {
      int w = 0, h = 0;
      std::vector<std::uint32_t> argb;
    };
    std::vector<StretchedPixels> stretched_ahead;  // stretched by the loader, until their textures exist (mutex_)
  };

  // Marks p broken with `error` (mutex_ held).
  void Fail(Picture& p, std::string error);
  static std::string DecodeError(const Picture& p, const std::string& why);
  // The cheap check of p's file (see CheckPng); a broken one is marked failed.
  void Check(Picture& p);
  // Reads and decodes picture i (any thread; mutex_ not held); with `scale`, stretches it too to
  // the size Draw gives it at that scale (see Stretched).
  void Work(std::size_t i, double scale = 1);
  // Without loader threads: decodes the next picture ahead (mutex_ held).
  void DecodeSlice();
  void Worker();
  // Claims picture i for this thread if no one has, else waits until its decoding is done.
  void Settle(std::size_t i, std::unique_lock<std::mutex>& lock);
  // Makes picture i's texture from its pixels (drawing thread, mutex_ held); false on failure.
  bool MakeTexture(Picture& p);
  // Picture i with a texture, or null (broken, or unknown renderer).
  SDL_Texture* Ready(std::size_t i);
  // Makes textures of decoded pictures in the order they came, up to `budget` bytes of pixels
  // (at least one picture); mutex_ held. Likely ones wait (Later) unless the budget is unbounded.
  void MakeTextures(std::size_t budget);
  // Whether p's texture waits: likely only, and its screen is in its first frames.
  bool Later(const Picture& p) const;
  void Join();
  // The ahead loader: decodes what Ahead asked for until none is left.
  void AheadWorker();
  // Starts the ahead loader if it has work and is not at it (mutex_ held).
  void StartAhead();
  // Whether p comes back through the ahead loader when drawn soon (mutex_ held).
  bool Comes(const Picture& p) const;
  // Puts picture i on the ahead loader's list, at its front with `first`, unless it is there.
  void Queue(std::size_t i, double scale, bool first);
  // The packer: packs what to_pack_ holds until none is left; StartPacker as StartAhead.
  void Packer();
  void StartPacker();
  // Whether picture i, so opaque and with so many pixels, is kept packed when not drawn.
  bool Packable(std::size_t i, bool opaque, std::size_t pixels) const;
  // Whether picture i is a screen's background (large, opaque, not on demand): its texture goes
  // when not drawn lately.
  bool Background(std::size_t i) const;
  std::optional<std::string> FirstFault();  // mutex_ held
  // The page's decoding by the browser (sprite_store_browser.cpp); mutex_ held in each.
  void OpenInBrowser();                // the first frame's pictures awaited and handed over
  void StartInBrowser(std::size_t i);  // hands picture i's file to the browser
  void BrowserSlice();                 // takes what came back, hands over what is next
  void Await(std::size_t i, long from_frame);
  void MissedInBrowser(std::size_t i);
  bool browser_ = false;               // the browser decodes every picture
  std::size_t in_browser_ = 0;         // pictures handed to the browser and not yet back
  std::vector<std::pair<std::size_t, long>> awaited_;  // pictures the app's frames wait for, from that frame on

  std::vector<Picture> pictures_;  // in file order
  std::unordered_map<std::string, std::size_t> by_name_;
  std::vector<std::size_t> order_;      // the loader's order: first, kept, on-demand pictures
  std::vector<std::size_t> soon_;       // taken by the loaders before order_'s next (mutex_)
  std::atomic<std::size_t> next_{0};    // the loader's next entry in order_
  std::atomic<bool> stop_{false};
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable settled_;     // a picture's decoding ended
  std::condition_variable room_;        // the backlog shrank, or pixels are no longer wanted
  std::vector<std::size_t> to_upload_;  // decoded, in the order they were finished
  std::vector<std::pair<std::size_t, double>> ahead_;  // pictures to decode ahead, first first, and their scale
  std::vector<std::size_t> ahead_done_;  // decoded ahead, waiting for their textures
  // Pixels of pictures whose textures were made before they were packed, for the packer.
  std::vector<std::pair<std::size_t, std::vector<std::uint32_t>>> to_pack_;
  std::thread packer_thread_;
  bool packer_running_ = false;  // packer_thread_ is at work (mutex_)
  std::thread ahead_thread_;
  bool ahead_running_ = false;          // ahead_thread_ is at work (mutex_)
  std::size_t backlog_ = 0;             // bytes of decoded pixels waiting for their texture
  bool sliced_ = false;                  // no loader threads: NextFrame decodes ahead
  std::atomic<std::size_t> next_check_{0};  // the loader's next picture to check
  std::size_t first_count_ = 0;             // order_'s first entries: the first frames' pictures
  std::atomic<std::size_t> next_first_{0};  // the loader's next of those to decode
  std::size_t checked_ = 0;             // pictures whose file has been checked
  bool keep_pixels_ = true;             // false once the run no longer draws
  bool faulty_ = false;                 // some picture failed
  // Picture p stretched to w×h, made once and kept among the sizes it was drawn at lately (a
  // pulse comes back to the same sizes every beat), within a budget of pixels, or null.
  // SDL's software renderer stretches a blended picture into a fresh surface on every copy and
  // then blends that; this keeps the stretched surface, so the frame is the same to the bit.
  SDL_Texture* Stretched(Picture& p, int w, int h);
  static void DropStretched(Picture& p);
  // Drops stretched copies not drawn lately (see kStretchedKeepFrames).
  void DropStaleStretched();
  // Drops the textures of backgrounds not drawn lately (drawing thread, mutex_ held): they come
  // back from their packed form (or their file) when drawn, announced (Ahead) or likely. Whether
  // any went.
  bool ReleaseBackgrounds();
  // Makes textures of the copies the loader stretched ahead for p (drawing thread, mutex_ held).
  void AdoptStretched(Picture& p);
  // Copies an opaque w×h picture texture into direct_ with its top left at (x, y); below full
  // `opacity`, blends a translucent one there as SDL's own blit would (modulated_blend.h).
  void CopyDirect(SDL_Texture* texture, int w, int h, int x, int y, int opacity = 255);
  // Blends a w×h picture texture at opacity a into direct_ with its top left at (x, y).
  void BlendDirect(SDL_Texture* texture, int w, int h, bool opaque, int a, int x, int y);

  std::thread::id drawing_thread_;  // the thread that opened the store and draws
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* direct_ = nullptr;
  std::vector<std::uint8_t> mask_;  // BlendDirect's scratch: the picture's alpha times the opacity
  long frame_ = 0;
  // Frames in which some picture was drawn: a packed picture's texture goes after so many of
  // them without it, so a cover that hides the app (an interstitial) does not count.
  long drawn_frames_ = 0;
  bool drew_ = false;
  long released_ = 0;
  long likely_since_ = 0;  // frame_ at the last Likely
  std::unordered_set<std::size_t> on_demand_textures_;
};

}  // namespace vellaro::sdl
