// SpriteStore on the page: the browser decodes every picture off the page's thread
// (browser_decoder.h); their textures are made between frames within the frame's upload share.
// The app's frame is held, never drawn without its pictures, while a picture it is known to
// draw is still on its way: the first frame's, and those announced ahead (see HoldFrame).
#include <algorithm>

#include "platform/sdl/pictures/browser_decoder.h"
#include "platform/sdl/pictures/sprite_store.h"

namespace vellaro::sdl {
namespace {

// Pixels turned into textures per frame (at least one picture): as the loader's share natively.
constexpr std::size_t kBrowserUploadBytes = 1 << 20;
// Pictures handed to the browser at once: enough to keep its worker busy, few enough that an
// announced picture is not queued behind the whole list.
constexpr std::size_t kInBrowser = 2;
// How long a picture decoded ahead waits to be drawn before its texture may go: a round's options
// are announced when the round before starts, however long that one is played (ten seconds).
constexpr long kAnnouncedKeepFrames = 600;

}  // namespace

void SpriteStore::OpenInBrowser() {
  browser_ = true;
  std::lock_guard lock(mutex_);
  for (std::size_t k = 0; k < first_count_; ++k) Await(order_[k], 1);
  BrowserSlice();
}

void SpriteStore::Await(std::size_t i, long from_frame) {
  for (auto& [index, from] : awaited_)
    if (index == i) {
      from = std::min(from, from_frame);
      return;
    }
  awaited_.emplace_back(i, from_frame);
}

void SpriteStore::StartInBrowser(std::size_t i) {
  Picture& p = pictures_[i];
  std::vector<std::uint8_t> file;
  std::string why;
  if (!ReadFileBytes(p.path, &file, &why)) {
    p.error = "cannot read picture " + why.substr(12);
    p.state = State::failed;
    faulty_ = true;
    return;
  }
  p.state = State::working;
  browser_pictures::Start(static_cast<int>(i), file);
  ++in_browser_;
}

void SpriteStore::MissedInBrowser(std::size_t i) {
  // Drawn before it was announced or before its turn: this frame goes without it, the next
  // ones wait for it, and the page counts it (the browser test expects none).
  browser_pictures::NoteMissed(pictures_[i].name);
  Await(i, frame_ + 1);
  if (pictures_[i].state == State::pending) StartInBrowser(i);
}

void SpriteStore::BrowserSlice() {
  // What came back: textures within the frame's share, the oldest first.
  std::size_t spent = 0;
  int taken = 0;
  const double start = browser_pictures::NowMs();
  while (renderer_) {
    const std::size_t next = browser_pictures::NextBytes();
    if (next == 0 || (spent > 0 && next > kBrowserUploadBytes - std::min(spent, kBrowserUploadBytes))) break;
    std::optional<browser_pictures::Done> done = browser_pictures::Take();
    if (!done) break;
    spent += next;
    ++taken;
    --in_browser_;
    const std::size_t i = static_cast<std::size_t>(done->id);
    Picture& p = pictures_[i];
    if (!done->ok) {
      p.error = "cannot decode picture " + p.path + ": " + done->error;
      p.state = State::failed;
      faulty_ = true;
      continue;
    }
    p.w = done->px.w;
    p.h = done->px.h;
    p.sized = true;
    p.opaque = done->px.opaque;
    if (!keep_pixels_ || p.texture) {
      p.state = p.texture && !p.on_demand ? State::decoded : State::checked;
      continue;
    }
    p.argb = std::move(done->px.argb);
    p.state = State::decoded;
    if (!p.on_demand) backlog_ += p.argb.size() * 4;  // MakeTexture takes it off again
    if (MakeTexture(p) && p.on_demand) {
      on_demand_textures_.insert(i);
      p.last_drawn = frame_ + kAnnouncedKeepFrames;  // asked for ahead: kept until drawn, or a while
    }
  }
  if (taken > 0) browser_pictures::NoteSlice(start, browser_pictures::NowMs() - start, taken, spent);
  // What is next: pictures announced ahead first, then the loader's order.
  while (in_browser_ < kInBrowser && keep_pixels_) {
    std::size_t i = pictures_.size();
    while (!ahead_.empty() && i == pictures_.size()) {
      const std::size_t a = ahead_.front().first;
      ahead_.erase(ahead_.begin());
      Picture& p = pictures_[a];
      if (!p.texture && p.state == State::checked) p.state = State::pending;  // its texture went
      if (!p.texture && p.state == State::pending) i = a;
    }
    while (i == pictures_.size() && next_ < order_.size()) {
      const std::size_t k = order_[next_++];
      if (pictures_[k].state == State::pending) i = k;
    }
    if (i == pictures_.size()) break;
    StartInBrowser(i);
  }
}

void SpriteStore::Need(const std::vector<std::string>& names) {
  std::lock_guard lock(mutex_);
  // Drawn next frame: not released before it (a switch with no transition names its
  // background here first).
  for (const auto& name : names)
    if (const auto it = by_name_.find(name); it != by_name_.end()) pictures_[it->second].announced = true;
  if (!browser_) return;
  std::vector<std::size_t> first;
  for (const auto& name : names)
    if (const auto it = by_name_.find(name); it != by_name_.end()) {
      const Picture& p = pictures_[it->second];
      if (p.texture || p.state == State::failed) continue;
      Await(it->second, frame_ + 1);
      first.push_back(it->second);
    }
  // Handed over before anything announced further ahead.
  for (auto k = first.rbegin(); k != first.rend(); ++k) ahead_.insert(ahead_.begin(), {*k, 1.0});
  BrowserSlice();
}

bool SpriteStore::HoldFrame() {
  if (!browser_) return false;
  std::lock_guard lock(mutex_);
  BrowserSlice();
  std::erase_if(awaited_, [&](const auto& a) {
    const Picture& p = pictures_[a.first];
    return p.texture || p.state == State::failed || !keep_pixels_;
  });
  return std::any_of(awaited_.begin(), awaited_.end(), [&](const auto& a) { return a.second <= frame_ + 1; });
}

}  // namespace vellaro::sdl
