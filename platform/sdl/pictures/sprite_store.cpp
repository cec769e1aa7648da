#include "platform/sdl/pictures/sprite_store.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/sdl/asset_error.h"
#include "platform/sdl/below_drawing.h"
#include "platform/sdl/pictures/asset_index.h"
#include "platform/sdl/pictures/browser_decoder.h"
#include "platform/sdl/pictures/webp_file.h"
#include "platform/sdl/pictures/packed_pixels.h"
#include "platform/sdl/process_memory.h"
#include "platform/sdl/render/modulated_blend.h"
#include "platform/sdl/render/shapes.h"
#include "platform/sdl/render/straight_blend.h"

#if defined(__EMSCRIPTEN__)
#define VELLARO_PICTURE_THREADS 0
#else
#define VELLARO_PICTURE_THREADS 1
#endif

namespace vellaro::sdl {
namespace fs = std::filesystem;

namespace {

// Pixels turned into textures per frame while the loader runs: about 40 % of a full 600×1080
// frame, so that a frame never pays for more than one background's upload.
constexpr std::size_t kUploadBytesPerFrame = 1 << 20;
// An on-demand picture's texture goes once it has not been drawn for this many frames.
constexpr long kOnDemandKeepFrames = 90;
// The loader waits while this many bytes of decoded pixels still wait for their textures, so a
// short run does not hold every picture decoded at once.
constexpr std::size_t kBacklogBytes = 6 << 20;
// Pictures drawn stretched to at least this many pixels are blended from their kept stretched
// copy straight into the frame with pixman; smaller translucent ones (the rising hearts) keep
// theirs too and are blended with SDL's own arithmetic, as SDL blended them before they were kept.
constexpr int kStretchedMinPixels = 128 * 128;
// The stretched copies one picture keeps, in pixels: a pulsing picture's every size, a beat of
// the exit dialog's links or the round's chosen card.
constexpr long kStretchedPixelsPerPicture = 1 << 20;
// A stretched copy goes once it has not been drawn (or kept on the frame) for this many drawn
// frames: longer than a pulse's beat (the exit dialog's links come back to a size every 36), so
// only the sizes of pictures no longer shown go (a past round's cards, a closed dialog's links).
constexpr long kStretchedKeepFrames = 40;
// A likely background's texture (a copy of 2.6 MB, 20 to 40 times a frame's memcpy on the
// drawing thread) is made no sooner than this many frames after its screen was made: past its
// first frames, which compose its texts, and past the arriving transition's ten.
constexpr long kLikelyAfterFrames = 12;
// Opaque pictures of at least this many pixels (the screens' backgrounds, 600×1080) are packed
// when first decoded, and their textures go once they have not been drawn for this many frames
// (a transition announces its screen's background ten frames before it is drawn; a screen, when
// made, names the backgrounds of the screens it leads to, kept ready while it lasts). The first
// frames' background is not packed and comes back from its file.
constexpr std::size_t kPackedMinPixels = 512 * 1024;
constexpr long kPackedKeepFrames = 30;

#if VELLARO_PICTURE_THREADS
// One loader thread per core the process may run on, at most three. The cores counted are
// those of the process's affinity (taskset, a container's cpuset), not the machine's: on one
// core three loaders would share it, and the picture the drawing thread waits for would finish
// only after the other two. (They run below the drawing thread, so on three cores three loaders
// cost its frames nothing; two left more first frames decoding on the drawing thread.)
unsigned WorkerCount() { return std::clamp(UsableCores(), 1u, 3u); }
#endif

// ReadFileBytes' reason begins "cannot read ": the message names the picture's file after it.
std::string ReadError(const std::string& why) { return "cannot read picture " + why.substr(12); }

}  // namespace

std::string SpriteStore::DecodeError(const Picture& p, const std::string& why) {
  return "cannot decode picture " + p.path + ": " + why;
}

SpriteStore::~SpriteStore() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    room_.notify_all();
  }
  Join();
  for (auto& p : pictures_) {
    if (p.texture) SDL_DestroyTexture(p.texture);
    DropStretched(p);
  }
}

void SpriteStore::Open(const std::string& dir, const std::vector<std::string>& required,
                       const std::vector<std::string>& on_demand, const std::vector<std::string>& first,
                       bool background) {
  drawing_thread_ = std::this_thread::get_id();
  std::vector<fs::path> files;
  // The page carries WebP copies, which the browser decodes.
  const std::set<std::string> kinds = browser_pictures::Available() ? std::set<std::string>{".png", ".webp"}
                                                                      : std::set<std::string>{".png"};
  for (auto& [name, path] : IndexAssets(dir, kinds)) files.push_back(std::move(path));

  const std::unordered_set<std::string> lazy(on_demand.begin(), on_demand.end());
  pictures_.resize(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    Picture& p = pictures_[i];
    p.name = files[i].stem().string();
    p.path = files[i].string();
    p.on_demand = lazy.count(p.name) > 0;
    by_name_[p.name] = i;
  }
  // A missing picture is named as the files beside it are: the page's are WebP.
  const std::string kind = browser_pictures::Available() ? ".webp" : ".png";
  for (const auto& name : required) {
    if (!by_name_.count(name)) throw AssetError("missing picture " + (fs::path(dir) / PictureFolder(name) / (name + kind)).string());
  }
  std::vector<bool> early(pictures_.size(), false);
  for (const auto& name : first)
    if (auto it = by_name_.find(name); it != by_name_.end() && !early[it->second]) {
      early[it->second] = true;
      order_.push_back(it->second);
    }
  first_count_ = order_.size();
  // Decoded ahead: the first pictures, then the others in file order; on-demand ones only when
  // drawn.
  for (std::size_t i = 0; i < pictures_.size(); ++i)
    if (!early[i] && !pictures_[i].on_demand) order_.push_back(i);

#if VELLARO_PICTURE_THREADS
  // The loader checks every file first (a few milliseconds in all), then decodes ahead.
  if (background) {
    for (unsigned n = WorkerCount(); n > 0; --n) {
      try {
        workers_.emplace_back([this] { Worker(); });
      } catch (const std::system_error&) {
        break;  // fewer threads than hoped for: those running finish the list
      }
    }
    if (!workers_.empty()) return;
  }
#endif
  // Every file is checked here, cheaply (its structure and checksums, not its pixels).
  for (Picture& p : pictures_) Check(p);
  if (background) {
    // No threads (the browser): the drawing thread decodes ahead, a picture between frames, or
    // the browser decodes them all (sprite_store_browser.cpp).
    sliced_ = true;
    if (browser_pictures::Available()) OpenInBrowser();
    return;
  }
  // Everything decoded now; the first broken picture in file order is the one named.
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    std::unique_lock lock(mutex_);
    if (pictures_[i].state != State::failed) Settle(i, lock);
  }
  std::unique_lock lock(mutex_);
  if (auto fault = FirstFault()) throw AssetError(*fault);
}

void SpriteStore::Check(Picture& p) {
  std::vector<std::uint8_t> bytes;
  std::string why, error;
  PngHeader header;
  if (!ReadFileBytes(p.path, &bytes, &why)) {
    error = ReadError(why);
  } else if (!(LooksLikeWebp(bytes) ? CheckWebp(bytes, &header, &why) : CheckPng(bytes, &header, &why))) {
    error = DecodeError(p, why);
  }
  std::lock_guard lock(mutex_);
  ++checked_;
  settled_.notify_all();
  if (p.state != State::pending) return;  // decoded meanwhile: that said all there is to say
  if (!error.empty()) return Fail(p, std::move(error));
  p.w = header.w;
  p.h = header.h;
  p.sized = true;
}

void SpriteStore::Fail(Picture& p, std::string error) {
  p.error = std::move(error);
  p.state = State::failed;
  faulty_ = true;
}

void SpriteStore::Worker() {
  // The first frames' pictures are decoded (which checks them too) before the others are
  // checked: the drawing thread waits for them first, so they go at its priority.
  for (std::size_t k; !stop_ && (k = next_first_++) < first_count_;) {
    std::unique_lock lock(mutex_);
    if (pictures_[order_[k]].state == State::pending) Settle(order_[k], lock);
  }
  RunBelowDrawing();  // the rest: on a busy machine the window and the frames come first
  for (std::size_t k; !stop_ && (k = next_check_++) < pictures_.size();) Check(pictures_[k]);
  while (!stop_) {
    std::unique_lock lock(mutex_);
    // A background named likely or announced before the loaders came to it goes first.
    std::size_t i = pictures_.size();
    while (!soon_.empty() && i == pictures_.size()) {
      if (pictures_[soon_.front()].state == State::pending) i = soon_.front();
      soon_.erase(soon_.begin());
    }
    if (i == pictures_.size()) {
      const std::size_t k = next_++;
      if (k >= order_.size()) return;
      i = order_[k];
    }
    room_.wait(lock, [&] { return stop_ || !keep_pixels_ || backlog_ < kBacklogBytes; });
    if (stop_ || !keep_pixels_) return;
    if (pictures_[i].state == State::pending) Settle(i, lock);
  }
}

void SpriteStore::Settle(std::size_t i, std::unique_lock<std::mutex>& lock) {
  Picture& p = pictures_[i];
  if (p.state == State::pending && browser_) {
    StartInBrowser(i);  // its pixels come back between frames: the page's thread never waits
    return;
  }
  if (browser_) return;
  if (p.state == State::pending) {
    p.state = State::working;
    lock.unlock();
    Work(i);
    lock.lock();
    settled_.notify_all();
  }
  if (p.state == State::working) p.wanted = true;
  settled_.wait(lock, [&] { return p.state != State::working; });
}

void SpriteStore::Work(std::size_t i, double scale) {
  Picture& p = pictures_[i];
  std::vector<std::uint8_t> file;
  PngPixels px;
  std::string why;
  bool read = true;
  bool ok = false;
  bool pack = false;
  if (!p.packed.empty()) {  // released: its pixels come back from their packed form
    px.w = p.w, px.h = p.h, px.opaque = p.opaque;
    ok = UnpackPixels(p.packed, static_cast<std::size_t>(p.w) * p.h, &px.argb);
    if (!ok) why = "its packed pixels do not unpack";
  } else {
    read = ReadFileBytes(p.path, &file, &why);
    ok = read && DecodePng(file, &px, &why);
    pack = ok && std::this_thread::get_id() != drawing_thread_ && Packable(i, px.opaque, px.argb.size());
  }
  // The copy Draw would stretch at `scale` for a picture centred on a whole pixel (its snapped
  // edges are then the centre plus those of a picture centred on 0); made before the lock is
  // taken. Centred elsewhere, Draw stretches its own size when it first needs it.
  std::vector<Picture::StretchedPixels> copies;
  if (ok && scale != 1) {
    const double sw = px.w * std::abs(scale), sh = px.h * std::abs(scale);
    const int dw = static_cast<int>(SnapToPixel(sw / 2, 1) - SnapToPixel(-sw / 2, 1));
    const int dh = static_cast<int>(SnapToPixel(sh / 2, 1) - SnapToPixel(-sh / 2, 1));
    if (dw * dh >= kStretchedMinPixels && (dw != px.w || dh != px.h)) {
      Picture::StretchedPixels c{dw, dh, std::vector<std::uint32_t>(static_cast<std::size_t>(dw) * dh)};
      SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(px.argb.data(), px.w, px.h, 32, px.w * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
      SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(c.argb.data(), dw, dh, 32, dw * 4, SDL_PIXELFORMAT_ARGB8888);
      if (from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0) copies.push_back(std::move(c));
      SDL_FreeSurface(from);
      SDL_FreeSurface(to);
    }
  }
  // A loader packs a picture before it hands the pixels over, unless the drawing thread waits
  // for them: then its texture is made first and the packer packs its pixels after.
  std::vector<std::uint8_t> packed;
  bool wanted = false;
  if (pack) {
    std::lock_guard check(mutex_);
    wanted = p.wanted;
  }
  if (pack && !wanted && !stop_) packed = PackPixels(px.argb);  // not once the run is over
  std::lock_guard lock(mutex_);
  if (!ok) return Fail(p, read ? DecodeError(p, why) : ReadError(why));
  p.w = px.w;
  p.h = px.h;
  p.sized = true;
  p.opaque = px.opaque;
  if (!keep_pixels_) {
    p.state = State::checked;  // the run is over: nothing more is drawn
    return;
  }
  if (!packed.empty()) {
    p.packed = std::move(packed);
    if (!p.wanted) {
      p.state = State::checked;  // decoded ahead of its screen: packed until drawn or announced
      return;
    }
  }
  p.argb = std::move(px.argb);
  p.stretched_ahead = std::move(copies);
  p.state = State::decoded;
  if (!p.on_demand) {
    backlog_ += p.argb.size() * 4;
    to_upload_.push_back(i);
  }
}

bool SpriteStore::Packable(std::size_t i, bool opaque, std::size_t pixels) const {
  const auto first_end = order_.begin() + static_cast<std::ptrdiff_t>(first_count_);
  // The first frames' pictures are not: packing them would share the first frames' core.
  return !pictures_[i].on_demand && opaque && pixels >= kPackedMinPixels &&
         std::find(order_.begin(), first_end, i) == first_end;
}

bool SpriteStore::Background(std::size_t i) const {
  const Picture& p = pictures_[i];
  return !p.on_demand && p.opaque && static_cast<std::size_t>(p.w) * p.h >= kPackedMinPixels;
}

void SpriteStore::Join() {
  for (auto& t : workers_)
    if (t.joinable()) t.join();
  workers_.clear();
  if (ahead_thread_.joinable()) ahead_thread_.join();
  if (packer_thread_.joinable()) packer_thread_.join();
}

void SpriteStore::Ahead(const std::vector<std::string>& names, double scale) {
  std::unique_lock lock(mutex_);
  if (stop_ || !keep_pixels_) return;
  for (const auto& name : names) {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) continue;
    Picture& p = pictures_[it->second];
    p.announced = true;  // drawn soon: not released meanwhile
    if (p.state == State::working || p.state == State::pending) p.wanted = true;  // as in Likely
    if (p.state == State::pending && !p.on_demand) soon_.insert(soon_.begin(), it->second);
    if (!Comes(p) && !browser_) continue;
    if (p.texture || p.state == State::failed) continue;
    if (browser_) Await(it->second, frame_ + kAheadFrames);
    // A packed one first: it unpacks in a millisecond or two, and a screen's background is
    // drawn at its switch, before any other picture announced.
    Queue(it->second, scale, !p.packed.empty());
  }
  StartAhead();
}

void SpriteStore::Likely(const std::vector<std::string>& names) {
  std::unique_lock lock(mutex_);
  for (Picture& p : pictures_) p.likely = false;
  likely_since_ = frame_;
  if (stop_ || !keep_pixels_ || browser_) return;
  for (const auto& name : names) {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) continue;
    Picture& p = pictures_[it->second];
    p.likely = true;
    // One the loaders have not decoded yet becomes a texture when they do, not only packed, and
    // they decode it next.
    if (p.state == State::working || p.state == State::pending) p.wanted = true;
    if (p.state == State::pending && !p.on_demand) soon_.push_back(it->second);
    // After what is announced: those are drawn first.
    if (Comes(p) && !p.texture && p.state != State::failed) Queue(it->second, 1, false);
  }
  StartAhead();
}

bool SpriteStore::Comes(const Picture& p) const {
  // Pictures decoded only when drawn, packed ones, and those whose texture went (checked again):
  // the loaders decode each of the others once, and its texture stays.
  return p.on_demand || !p.packed.empty() || p.state == State::checked;
}

void SpriteStore::Queue(std::size_t i, double scale, bool first) {
  if (std::any_of(ahead_.begin(), ahead_.end(), [&](const auto& a) { return a.first == i; })) return;
  if (first) {
    ahead_.emplace(ahead_.begin(), i, scale);
  } else {
    ahead_.emplace_back(i, scale);
  }
}

void SpriteStore::StartAhead() {
#if VELLARO_PICTURE_THREADS
  if (ahead_.empty() || ahead_running_ || sliced_) return;
  // Done with its last list: it cleared ahead_running_ holding mutex_ and needs it no more.
  if (ahead_thread_.joinable()) ahead_thread_.join();
  ahead_running_ = true;
  try {
    ahead_thread_ = std::thread([this] { AheadWorker(); });
  } catch (const std::system_error&) {
    ahead_running_ = false;  // then they are decoded when drawn
    ahead_.clear();
  }
#endif
}

void SpriteStore::StartPacker() {
#if VELLARO_PICTURE_THREADS
  if (to_pack_.empty() || packer_running_ || sliced_) return;
  if (packer_thread_.joinable()) packer_thread_.join();  // as in StartAhead
  packer_running_ = true;
  try {
    packer_thread_ = std::thread([this] { Packer(); });
  } catch (const std::system_error&) {
    packer_running_ = false;  // then they stay textures
    to_pack_.clear();
  }
#endif
}

void SpriteStore::Packer() {
  RunBelowDrawing();  // as the loaders: nothing waits for it but memory
  std::unique_lock lock(mutex_);
  while (!stop_ && keep_pixels_ && !to_pack_.empty()) {
    auto [i, pixels] = std::move(to_pack_.front());
    to_pack_.erase(to_pack_.begin());
    lock.unlock();
    std::vector<std::uint8_t> packed = PackPixels(pixels);
    pixels = {};
    lock.lock();
    pictures_[i].packed = std::move(packed);
  }
  packer_running_ = false;
}

void SpriteStore::AheadWorker() {
  // At the drawing thread's priority: what it decodes is drawn within a few frames.
  std::unique_lock lock(mutex_);
  while (!stop_ && keep_pixels_ && !ahead_.empty()) {
    const auto [i, scale] = ahead_.front();
    ahead_.erase(ahead_.begin());
    Picture& p = pictures_[i];
    if (p.texture) continue;
    if (p.state == State::checked) p.state = State::pending;  // its texture went: decode again
    if (p.state != State::pending) continue;                  // decoding elsewhere, or done
    p.state = State::working;
    const double stretch = direct_ ? scale : 1;  // stretched copies serve the headless frame only
    lock.unlock();
    Work(i, stretch);
    lock.lock();
    settled_.notify_all();
    if (p.state == State::decoded) ahead_done_.push_back(i);
  }
  ahead_running_ = false;
}

std::optional<std::string> SpriteStore::FirstFault() {
  if (!faulty_) return std::nullopt;
  for (const auto& p : pictures_)
    if (p.state == State::failed) return p.error;
  return std::nullopt;
}

std::optional<std::string> SpriteStore::Fault() {
  {
    std::lock_guard lock(mutex_);
    if (!faulty_) return std::nullopt;
  }
  return Finish(false);
}

void SpriteStore::WaitChecked() {
  std::unique_lock lock(mutex_);
  settled_.wait(lock, [&] { return checked_ == pictures_.size(); });
}

std::optional<std::string> SpriteStore::Finish(bool keep) {
  std::unique_lock lock(mutex_);
  if (!keep) {
    // Every picture's file is checked: the loaders stop after the pictures in their hands, and
    // nothing is decoded only to be checked. They are not waited for (the store's end joins
    // them): what a decoding still under way would find is not what the checks say, and the
    // run that ends need not wait up to a background's decoding for it.
    settled_.wait(lock, [&] { return checked_ == pictures_.size(); });
    keep_pixels_ = false;
    stop_ = true;
    room_.notify_all();
  } else if (renderer_) {
    MakeTextures(SIZE_MAX);
  }
  return FirstFault();
}

void SpriteStore::SetRenderer(SDL_Renderer* renderer, SDL_Surface* direct) {
  renderer_ = renderer;
  direct_ = StraightBlendTarget(direct);
  std::lock_guard lock(mutex_);
  if (workers_.empty()) MakeTextures(SIZE_MAX);  // loaded already: all at once
}

bool SpriteStore::MakeTexture(Picture& p) {
  // On the software renderer a streaming texture is the same surface, but one we may read.
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     direct_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, p.w, p.h);
  if (!t || SDL_UpdateTexture(t, nullptr, p.argb.data(), p.w * 4) != 0) {
    if (t) SDL_DestroyTexture(t);
    if (!p.on_demand) backlog_ -= p.argb.size() * 4;
    p.argb.clear();
    Fail(p, "cannot make a texture for picture " + p.path + ": " + SDL_GetError());
    return false;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(t, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  p.texture = t;
  p.last_drawn = frame_;  // a texture just made is kept as if drawn now
  p.last_shown = drawn_frames_;
  if (!p.on_demand) {
    backlog_ -= p.argb.size() * 4;
    room_.notify_all();
  }
  const auto i = static_cast<std::size_t>(&p - pictures_.data());
  if (p.packed.empty() && !sliced_ && Packable(i, p.opaque, p.argb.size())) {
    to_pack_.emplace_back(i, std::move(p.argb));
    StartPacker();
  }
  p.argb.clear();
  p.argb.shrink_to_fit();
  p.state = p.on_demand ? State::checked : State::decoded;
  return true;
}

void SpriteStore::MakeTextures(std::size_t budget) {
  std::size_t spent = 0, made = 0;
  std::vector<std::size_t> later;
  while (made < to_upload_.size()) {
    Picture& p = pictures_[to_upload_[made]];
    const std::size_t size = static_cast<std::size_t>(p.w) * p.h * 4;
    if (spent > 0 && size > budget - spent) break;
    if (budget != SIZE_MAX && Later(p)) {
      later.push_back(to_upload_[made++]);
      continue;
    }
    if (!p.texture && p.state == State::decoded) MakeTexture(p);
    spent += size;
    ++made;
  }
  to_upload_.erase(to_upload_.begin(), to_upload_.begin() + static_cast<std::ptrdiff_t>(made));
  to_upload_.insert(to_upload_.begin(), later.begin(), later.end());
}

bool SpriteStore::Later(const Picture& p) const {
  return p.likely && !p.announced && frame_ - likely_since_ < kLikelyAfterFrames;
}

void SpriteStore::DecodeSlice() {
  // mutex_ held. One picture a frame (a background is the largest, about 10 ms natively), and
  // none while earlier ones still wait for their textures.
  while (next_ < order_.size() && backlog_ < kUploadBytesPerFrame) {
    const std::size_t i = order_[next_++];
    if (pictures_[i].state != State::pending) continue;
    std::unique_lock lock(mutex_, std::adopt_lock);
    Settle(i, lock);
    lock.release();
    return;
  }
}

void SpriteStore::NextFrame() {
  ++frame_;
  if (drew_) ++drawn_frames_;
  drew_ = false;
  if (!renderer_) return;
  std::lock_guard lock(mutex_);
  if (frame_ > 1 && sliced_ && !browser_) DecodeSlice();
  if (frame_ > 1) MakeTextures(kUploadBytesPerFrame);  // the first frame makes only what it draws
  if (sliced_ && !browser_ && !ahead_.empty()) {  // no loader threads: one picture ahead a frame
    const std::size_t i = ahead_.front().first;
    ahead_.erase(ahead_.begin());
    Picture& p = pictures_[i];
    if (!p.texture && p.state == State::checked) p.state = State::pending;
    if (!p.texture && p.state == State::pending) {
      std::unique_lock settle(mutex_, std::adopt_lock);
      Settle(i, settle);
      settle.release();
      if (p.state == State::decoded) ahead_done_.push_back(i);
    }
  }
  // Textures of pictures decoded ahead, within the frame's upload share; kept as if just drawn.
  std::size_t spent = 0;
  for (auto it = ahead_done_.begin(); it != ahead_done_.end() && spent < kUploadBytesPerFrame;) {
    Picture& p = pictures_[*it];
    if (Later(p)) {
      ++it;
      continue;
    }
    if (!p.texture && p.state == State::decoded && MakeTexture(p)) {
      if (p.on_demand) on_demand_textures_.insert(*it);
      p.last_drawn = frame_;
      spent += static_cast<std::size_t>(p.w) * p.h * 4;
    }
    if (p.texture) AdoptStretched(p);
    p.stretched_ahead.clear();
    it = ahead_done_.erase(it);
  }
  // Freed memory goes back to the system when a background's texture went (about 30 frames after
  // its screen was left): a trim costs 0.1 to 0.3 ms and what it hands back faults in again when
  // used, so not when stretched copies go (a past round's, whose memory the next round's copies
  // of the same sizes take again).
  if (ReleaseBackgrounds()) ReturnFreedMemory();
  DropStaleStretched();
  for (auto it = on_demand_textures_.begin(); it != on_demand_textures_.end();) {
    Picture& p = pictures_[*it];
    if (frame_ - p.last_drawn > kOnDemandKeepFrames) {
      SDL_DestroyTexture(p.texture);
      p.texture = nullptr;
      DropStretched(p);
      it = on_demand_textures_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SpriteStore::ReleaseBackgrounds() {
  // mutex_ held. Not while the loader may still hand the picture over (decoded, no texture yet).
  const long before = released_;
  for (std::size_t i = 0; i < pictures_.size(); ++i) {
    Picture& p = pictures_[i];
    if (!p.texture || p.announced || p.likely || drawn_frames_ - p.last_shown <= kPackedKeepFrames) continue;
    // Packed, or the first frames' background (not packed, so as not to share the first frames'
    // core: it comes back from its file, the run seldom shows it again).
    if (p.packed.empty() && (sliced_ || !Background(i))) continue;
    SDL_DestroyTexture(p.texture);
    p.texture = nullptr;
    DropStretched(p);
    p.state = State::checked;
    ++released_;
  }
  return released_ != before;
}

SDL_Texture* SpriteStore::Ready(std::size_t i) {
  Picture& p = pictures_[i];
  if (p.texture || !renderer_) return p.texture;
  std::unique_lock lock(mutex_);
  // Its texture went: decoded or unpacked again.
  if (p.state == State::checked && keep_pixels_) p.state = State::pending;
  Settle(i, lock);
  if (p.state == State::decoded && MakeTexture(p) && p.on_demand) on_demand_textures_.insert(i);
  if (browser_ && !p.texture && p.state != State::failed) MissedInBrowser(i);
  return p.texture;
}

void SpriteStore::Prepare(const std::vector<std::string>& names) {
  for (const auto& name : names)
    if (const auto it = by_name_.find(name); it != by_name_.end()) Ready(it->second);
}

bool SpriteStore::CoversOpaquely(const std::string& name, double x, double y, double xscale, double yscale,
                                 double alpha, const SDL_Rect& area) {
  const auto it = by_name_.find(name);
  if (it == by_name_.end() || std::lround(std::clamp(alpha, 0.0, 1.0) * 255) != 255) return false;
  if (!Ready(it->second)) return false;
  const Picture& p = pictures_[it->second];
  if (!p.opaque) return false;
  const double pw = p.w * std::abs(xscale), ph = p.h * std::abs(yscale);
  return SnapToPixel(x - pw / 2, 1) <= area.x && SnapToPixel(y - ph / 2, 1) <= area.y &&
         SnapToPixel(x + pw / 2, 1) >= area.x + area.w && SnapToPixel(y + ph / 2, 1) >= area.y + area.h;
}

void SpriteStore::Draw(const std::string& name, double x, double y, double xscale, double yscale,
                       double alpha, double pixels_per_unit) {
  const auto it = by_name_.find(name);
  if (it == by_name_.end()) return;
  alpha = std::clamp(alpha, 0.0, 1.0);
  const int a = static_cast<int>(std::lround(alpha * 255));
  if (a == 0 || xscale == 0 || yscale == 0) return;
  SDL_Texture* texture = Ready(it->second);
  if (!texture) return;
  Picture& p = pictures_[it->second];
  p.last_drawn = frame_;
  p.last_shown = drawn_frames_;
  p.announced = false;
  drew_ = true;
  const double w = p.w * std::abs(xscale), h = p.h * std::abs(yscale);
  const double left = SnapToPixel(x - w / 2, pixels_per_unit), right = SnapToPixel(x + w / 2, pixels_per_unit);
  const double top = SnapToPixel(y - h / 2, pixels_per_unit), bottom = SnapToPixel(y + h / 2, pixels_per_unit);
  if (right <= left || bottom <= top) return;
  const SDL_FRect dst{static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
                      static_cast<float>(bottom - top)};
  const int flip = (xscale < 0 ? SDL_FLIP_HORIZONTAL : 0) | (yscale < 0 ? SDL_FLIP_VERTICAL : 0);
  const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
  int tw = p.w, th = p.h;
  // A small translucent copy (a rising heart) is kept too, and blended with SDL's own arithmetic
  // for its stretched surface: SDL's stretch, and the fresh surface it makes, cost more than
  // the blend.
  const bool small = dw * dh < kStretchedMinPixels;
  // Only wholly inside the frame: SDL clips a stretched copy's source with its own rounding.
  if (direct_ && pixels_per_unit == 1 && !flip && (dw != p.w || dh != p.h) && (!small || !p.opaque) &&
      left >= 0 && top >= 0 && right <= direct_->w && bottom <= direct_->h) {
    if (SDL_Texture* stretched = Stretched(p, dw, dh)) texture = stretched, tw = dw, th = dh;
  }
  // An opaque picture at full opacity and its own size on the headless frame is a row copy:
  // its ARGB bytes are the frame's xRGB bytes (SDL's renderer would convert it pixel by pixel,
  // three times a memcpy's time, even from the frame's own format).
  if (direct_ && pixels_per_unit == 1 && !flip && tw == dw && th == dh && p.opaque && a == 255) {
    CopyDirect(texture, tw, th, static_cast<int>(left), static_cast<int>(top));
    return;
  }
  // A small kept copy at an opacity (a rising heart): SDL's blend without its per-pixel loop.
  if (small && texture != p.texture && a < 255) {
    CopyDirect(texture, tw, th, static_cast<int>(left), static_cast<int>(top), a);
    return;
  }
  // Blending at its own size on the headless frame: pixman's vector loops.
  if (direct_ && pixels_per_unit == 1 && !flip && tw == dw && th == dh && !(small && texture != p.texture) &&
      (a < 255 || (!p.opaque && tw * th >= kStretchedMinPixels))) {
    BlendDirect(texture, tw, th, p.opaque, a, static_cast<int>(left), static_cast<int>(top));
    return;
  }
  SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(a));
  if (p.opaque) SDL_SetTextureBlendMode(texture, a < 255 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  if (flip) {
    SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
  } else {
    SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
  }
}

void SpriteStore::AdoptStretched(Picture& p) {
  for (Picture::StretchedPixels& c : p.stretched_ahead) {
    if (std::any_of(p.stretched.begin(), p.stretched.end(), [&](const auto& s) { return s.w == c.w && s.h == c.h; }))
      continue;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, c.w, c.h);
    if (!t) continue;
    if (SDL_UpdateTexture(t, nullptr, c.argb.data(), c.w * 4) != 0) {
      SDL_DestroyTexture(t);
      continue;
    }
    SDL_SetTextureBlendMode(t, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    p.stretched.push_back({t, c.w, c.h, drawn_frames_, true});
  }
  p.stretched_ahead.clear();
}

void SpriteStore::DropStretched(Picture& p) {
  for (const Picture::StretchedCopy& c : p.stretched) SDL_DestroyTexture(c.texture);
  p.stretched.clear();
}

long SpriteStore::stretched_copies() const {
  long n = 0;
  for (const Picture& p : pictures_) n += static_cast<long>(p.stretched.size());
  return n;
}

void SpriteStore::DropStaleStretched() {
  for (Picture& p : pictures_)
    std::erase_if(p.stretched, [&](const Picture::StretchedCopy& c) {
      // One stretched ahead waits for its first drawing while its picture is announced.
      const bool stale = drawn_frames_ - c.used > kStretchedKeepFrames && !(c.ahead && p.announced);
      if (stale) SDL_DestroyTexture(c.texture);
      return stale;
    });
}

SDL_Texture* SpriteStore::Stretched(Picture& p, int w, int h) {
  for (Picture::StretchedCopy& c : p.stretched)
    if (c.w == w && c.h == h) {
      c.used = drawn_frames_;
      SDL_Texture* t = c.texture;
      if (c.ahead) {
        // The size it is drawn at is known now: the other sizes stretched ahead go.
        c.ahead = false;
        std::erase_if(p.stretched, [](const Picture::StretchedCopy& s) {
          if (s.ahead) SDL_DestroyTexture(s.texture);
          return s.ahead;
        });
      }
      return t;
    }
  // Room for this one: the copies least lately drawn go first.
  long kept = 0;
  for (const Picture::StretchedCopy& c : p.stretched) kept += static_cast<long>(c.w) * c.h;
  while (!p.stretched.empty() && kept + static_cast<long>(w) * h > kStretchedPixelsPerPicture) {
    auto oldest = std::min_element(p.stretched.begin(), p.stretched.end(),
                                   [](const auto& a, const auto& b) { return a.used < b.used; });
    kept -= static_cast<long>(oldest->w) * oldest->h;
    SDL_DestroyTexture(oldest->texture);
    p.stretched.erase(oldest);
  }
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!t) return nullptr;
  void *from = nullptr, *to = nullptr;
  int from_pitch = 0, to_pitch = 0;
  bool ok = false;
  if (SDL_LockTexture(p.texture, nullptr, &from, &from_pitch) == 0) {
    if (SDL_LockTexture(t, nullptr, &to, &to_pitch) == 0) {
      SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(from, p.w, p.h, 32, from_pitch, SDL_PIXELFORMAT_ARGB8888);
      SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(to, w, h, 32, to_pitch, SDL_PIXELFORMAT_ARGB8888);
      ok = src && dst && SDL_SoftStretchLinear(src, nullptr, dst, nullptr) == 0;
      SDL_FreeSurface(src);
      SDL_FreeSurface(dst);
      SDL_UnlockTexture(t);
    }
    SDL_UnlockTexture(p.texture);
  }
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, p.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  p.stretched.push_back({t, w, h, drawn_frames_});
  return t;
}

void SpriteStore::BlendDirect(SDL_Texture* texture, int w, int h, bool opaque, int a, int x, int y) {
  BlendStraight(renderer_, direct_, texture, w, h, SDL_Rect{0, 0, w, h}, x, y, opaque, a, mask_);
}

void SpriteStore::CopyDirect(SDL_Texture* texture, int w, int h, int x, int y, int opacity) {
  SDL_RenderFlush(renderer_);                 // what is queued lies below
  const SDL_Rect& clip = direct_->clip_rect;  // the frame, or the area being redrawn
  const int x0 = std::max(x, clip.x), y0 = std::max(y, clip.y);
  const int x1 = std::min(x + w, clip.x + clip.w), y1 = std::min(y + h, clip.y + clip.h);
  if (x1 <= x0 || y1 <= y0) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return;
  const auto* from = static_cast<const std::uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y0 - y) * pitch +
                     static_cast<std::ptrdiff_t>(x0 - x) * 4;
  auto* to = static_cast<std::uint8_t*>(direct_->pixels) + static_cast<std::ptrdiff_t>(y0) * direct_->pitch +
             static_cast<std::ptrdiff_t>(x0) * 4;
  const std::size_t row = static_cast<std::size_t>(x1 - x0) * 4;
  if (opacity < 255) {
    BlendModulated(reinterpret_cast<const std::uint32_t*>(from), pitch, reinterpret_cast<std::uint32_t*>(to),
                   direct_->pitch, x1 - x0, y1 - y0, opacity);
  } else if (row == static_cast<std::size_t>(pitch) && pitch == direct_->pitch) {
    std::memcpy(to, from, row * static_cast<std::size_t>(y1 - y0));
  } else {
    for (int r = y0; r < y1; ++r, from += pitch, to += direct_->pitch) std::memcpy(to, from, row);
  }
  SDL_UnlockTexture(texture);
}

bool SpriteStore::Box(const std::string& name, double x, double y, double xscale, double yscale, double alpha,
                      SDL_Rect* box, bool* whole) {
  if (std::lround(std::clamp(alpha, 0.0, 1.0) * 255) == 0 || xscale == 0 || yscale == 0) return false;
  const std::optional<ImageSize> size = Size(name);
  if (!size) return false;
  const double w = size->w * std::abs(xscale), h = size->h * std::abs(yscale);
  // A pixel to spare on each side of the snapped edges.
  const int left = static_cast<int>(std::floor(SnapToPixel(x - w / 2, 1))) - 1;
  const int top = static_cast<int>(std::floor(SnapToPixel(y - h / 2, 1))) - 1;
  const int right = static_cast<int>(std::ceil(SnapToPixel(x + w / 2, 1))) + 1;
  const int bottom = static_cast<int>(std::ceil(SnapToPixel(y + h / 2, 1))) + 1;
  *box = SDL_Rect{left, top, right - left, bottom - top};
  *whole = xscale != 1 || yscale != 1;
  return true;
}

void SpriteStore::Keep(const std::string& name, double x, double y, double xscale, double yscale) {
  if (const auto it = by_name_.find(name); it != by_name_.end()) {
    Picture& p = pictures_[it->second];
    p.last_drawn = frame_;
    p.last_shown = drawn_frames_;
    p.announced = false;
    drew_ = true;
    // Its copy at the size it rests at still serves (a redraw around it uses it again).
    if (p.stretched.empty()) return;
    const double w = p.w * std::abs(xscale), h = p.h * std::abs(yscale);
    const auto dw = static_cast<int>(SnapToPixel(x + w / 2, 1) - SnapToPixel(x - w / 2, 1));
    const auto dh = static_cast<int>(SnapToPixel(y + h / 2, 1) - SnapToPixel(y - h / 2, 1));
    for (Picture::StretchedCopy& c : p.stretched)
      if (c.w == dw && c.h == dh && !c.ahead) c.used = drawn_frames_;
  }
}

std::optional<ImageSize> SpriteStore::Size(const std::string& name) {
  const auto it = by_name_.find(name);
  if (it == by_name_.end()) return std::nullopt;
  Picture& p = pictures_[it->second];
  std::unique_lock lock(mutex_);
  if (!p.sized && p.state != State::failed) {
    // Not checked yet: the header tells the size without waiting.
    int w = 0, h = 0;
    lock.unlock();
    const bool known = ReadPngSize(p.path, &w, &h) || ReadWebpSize(p.path, &w, &h);
    lock.lock();
    if (known && !p.sized) {
      p.w = w;
      p.h = h;
      p.sized = true;
    }
    if (!known) Settle(it->second, lock);
  }
  if (p.state == State::failed) return std::nullopt;
  return ImageSize{p.w, p.h};
}

}  // namespace vellaro::sdl
