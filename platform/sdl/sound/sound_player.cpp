/*
 * Turns Ogg files into PCM held in memory, then mixes up to eight of them at a time into an SDL
 * audio callback. CheckSounds comes first and needs no player; its result is moved into the
 * constructor, which resamples every clip before unpausing the device. After that the clips stay
 * unchanged, so the callback reads them through plain pointers, and only the channel table is
 * shared between threads, under the device lock. Play either starts a clip at once or queues it,
 * and Update, called each frame, starts or drops what was queued.
 */
#include "platform/sdl/sound/sound_player.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/sdl/asset_error.h"
#include "platform/sdl/pictures/asset_index.h"

namespace vellaro::sdl {
namespace fs = std::filesystem;

namespace {

std::string VorbisProblem(int code) {
  switch (code) {
    case OV_EREAD: return "cannot read it";
    case OV_ENOTVORBIS: return "not Ogg Vorbis data";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EBADHEADER: return "broken Vorbis header";
    case OV_EFAULT: return "decoder fault";
    case OV_HOLE: return "gap in the data";
    case OV_EBADLINK: return "broken stream";
    default: return "cannot decode it (" + std::to_string(code) + ")";
  }
}

// Opens `path` and refuses what is empty, not Ogg Vorbis or longer than any screen plays it.
void OpenSound(const std::string& path, OggVorbis_File* vf) {
  std::error_code ec;
  if (!fs::exists(path, ec)) throw AssetError("missing sound " + path);
  if (!fs::is_regular_file(path, ec)) throw AssetError("sound " + path + " is not a file");
  // A failed size query returns the largest possible value, so the upper limit below refuses that
  // file as well.
  const std::uintmax_t bytes = fs::file_size(path, ec);
  if (bytes == 0) throw AssetError("sound " + path + " is empty");
  if (bytes > kMaxSoundFileBytes)
    throw AssetError("sound " + path + ": " + std::to_string(bytes) + " bytes, more than a sound file may hold (" +
                     std::to_string(kMaxSoundFileBytes >> 20) + " MiB)");
  if (const int err = ov_fopen(path.c_str(), vf); err != 0)
    throw AssetError("sound " + path + ": " + VorbisProblem(err));
  // The length from the stream's pages alone (the last granule position), before any decoding.
  const double seconds = ov_time_total(vf, -1);
  // From here the stream is open and OggVorbis_File has no destructor, so each throw has to call
  // ov_clear first.
  if (seconds > kMaxSoundSeconds) {
    ov_clear(vf);
    char what[160];
    std::snprintf(what, sizeof what, " lasts %.1f s, far longer than any screen plays it (at most %.0f s)", seconds,
                  kMaxSoundSeconds);
    throw AssetError("sound " + path + what);
  }
}

// Decodes an open stream to its end as 16-bit samples (interleaved, the stream's own channels
// and rate), or throws AssetError naming the file. The headers' length can lie (a last page that
// claims one second after an hour of sound): decoding stops once it passes kMaxSoundSeconds.
std::vector<std::int16_t> DecodeSound(const std::string& path, OggVorbis_File* vf) {
  const vorbis_info* info = ov_info(vf, -1);
  const double per_second = info ? static_cast<double>(info->rate) * info->channels : 0;
  // The cap counts single samples, not frames: 44100 Hz stereo gives 44100 × 2 × 20 = 1,764,000.
  // Without stream info it is 0, so the first decoded block is refused.
  const auto most = static_cast<std::size_t>(per_second * kMaxSoundSeconds);
  std::vector<std::int16_t> out;
  char buf[16384];
  int section = 0;
  for (;;) {
    // ov_read returns bytes, at most 16384 here, which is 8192 samples. Zero is the end of the
    // stream and negative is an error; even a gap (OV_HOLE) rejects the file.
    const long n = ov_read(vf, buf, sizeof buf, SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      ov_clear(vf);
      throw AssetError("sound " + path + ": " + VorbisProblem(static_cast<int>(n)));
    }
    const std::size_t had = out.size();
    // Tested before the buffer grows, so the output never holds more than the cap.
    if (had + static_cast<std::size_t>(n) / 2 > most) {
      ov_clear(vf);
      char what[160];
      std::snprintf(what, sizeof what, " holds more than %.0f s of sound, far longer than any screen plays it",
                    kMaxSoundSeconds);
      throw AssetError("sound " + path + what);
    }
    out.resize(had + static_cast<std::size_t>(n) / 2);
    std::memcpy(out.data() + had, buf, static_cast<std::size_t>(n) / 2 * 2);
  }
  if (out.empty()) {
    ov_clear(vf);
    throw AssetError("sound " + path + " holds no sound");
  }
  // On success the stream is left open for the caller to clear; on the throwing paths it is
  // already cleared.
  return out;
}

DecodedSound CheckSound(const std::string& path) {
  OggVorbis_File vf;
  OpenSound(path, &vf);
  const vorbis_info* info = ov_info(&vf, -1);
  DecodedSound sound;
  sound.channels = info ? info->channels : 0;
  sound.rate = info ? static_cast<int>(info->rate) : 0;
  sound.pcm = DecodeSound(path, &vf);
  ov_clear(&vf);
  return sound;
}

}  // namespace

DecodedSounds CheckSounds(const std::string& assets_dir, const std::vector<std::string>& names) {
  const auto files = IndexAssets(assets_dir, {".ogg"});
  DecodedSounds sounds;
  for (const std::string& name : names) {
    // The first bad sound ends the whole check by exception, and nothing decoded so far is
    // returned.
    const auto it = files.find(name);
    // A missing sound is named where it may go: any folder under the assets folder serves.
    sounds[name] = CheckSound(it != files.end() ? it->second.string()
                                                : (fs::path(assets_dir) / SoundFolder() / (name + ".ogg")).string());
  }
  return sounds;
}

SoundPlayer::SoundPlayer(DecodedSounds sounds, bool enabled, std::function<bool()> locked,
                         std::function<void(const WaitingSounds::Sound&, bool)> noted)
    : locked_(std::move(locked)), noted_(std::move(noted)) {
  if (!enabled) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SoundPlayer::Mix;
  want.userdata = this;
  // With no format changes allowed (the last 0), the callback gets exactly 44.1 kHz stereo 16-bit,
  // which the clip conversion and the 44.1 factors below rely on. The device opens paused, so
  // clips_ can be filled without the lock.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);  // SDL converts to the device
  if (device_ == 0) return;
  for (auto& [name, sound] : sounds) {
    // To the device's two channels at its rate, once.
    SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(sound.channels), sound.rate,
                                                 AUDIO_S16SYS, 2, 44100);
    if (!stream) continue;
    std::vector<std::int16_t> clip;
    // The flush pushes out the tail the resampler still holds. One second of 22050 Hz mono, 22050
    // samples, becomes about 88200. A sound that fails to convert is left out, and Play then
    // ignores its name.
    if (SDL_AudioStreamPut(stream, sound.pcm.data(), static_cast<int>(sound.pcm.size() * 2)) == 0 &&
        SDL_AudioStreamFlush(stream) == 0) {
      clip.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / 2);
      clip.resize(static_cast<std::size_t>(
                      std::max(0, SDL_AudioStreamGet(stream, clip.data(), static_cast<int>(clip.size() * 2)))) /
                  2);
    }
    SDL_FreeAudioStream(stream);
    if (!clip.empty()) clips_[name] = std::move(clip);
  }
  SDL_PauseAudioDevice(device_, 0);
}

SoundPlayer::~SoundPlayer() {
  // Closing the device ends the callback before the members it reads, clips_ and channels_, are
  // destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on SDL's audio thread with the device lock held. Blocks of 1024 samples are summed as int,
// where eight full-scale channels still fit, then clamped: 30000 + 10000 comes out as 32767. With
// no channel busy it writes silence.
void SoundPlayer::Mix(void* self, Uint8* stream, int len) {
  auto* player = static_cast<SoundPlayer*>(self);
  auto* out = reinterpret_cast<std::int16_t*>(stream);
  const std::size_t total = static_cast<std::size_t>(len) / 2;
  int sum[1024];
  for (std::size_t done = 0; done < total; done += 1024, out += 1024) {
    const std::size_t n = std::min<std::size_t>(1024, total - done);
    std::fill_n(sum, n, 0);
    for (Channel& c : player->channels_) {
      for (std::size_t i = 0; i < n && c.clip; ++i) {
        sum[i] += (*c.clip)[c.at++];
        // A loop wraps inside the block, so it repeats without a gap; otherwise the null clip
        // frees the channel and ends its inner loop.
        if (c.at >= c.clip->size()) {
          c.at = 0;
          if (!c.loop) c.clip = nullptr;
        }
      }
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768, 32767));
  }
}

void SoundPlayer::Play(const std::string& name, int priority, bool loop) {
  if (!device_ || !clips_.count(name)) return;
  if (locked_ && locked_()) {
    waiting_.Ask(name, priority, loop, static_cast<double>(SDL_GetTicks64()));
    return;
  }
  Start(name, priority, loop, 0);
}

void SoundPlayer::Update() {
  if (waiting_.empty() || (locked_ && locked_())) return;
  std::vector<WaitingSounds::Sound> dropped;
  const auto start = waiting_.Release(static_cast<double>(SDL_GetTicks64()),
                                      [this](const std::string& name) { return LengthMs(name); }, &dropped);
  // The offset is cut to whole frames before doubling, so it stays even and left and right do not
  // swap: 500 ms gives 22050 frames, sample 44100.
  for (const auto& s : start) {
    // Two samples a frame (stereo) at 44100 frames a second.
    Start(s.name, s.priority, s.loop, 2 * static_cast<std::size_t>(s.offset_ms * 44.1));
    if (noted_) noted_(s, true);
  }
  if (noted_)
    for (const auto& s : dropped) noted_(s, false);
}

double SoundPlayer::LengthMs(const std::string& name) const {
  const auto it = clips_.find(name);
  // 88200 samples are 44100 frames, so 1000 ms; an unknown name has length 0.
  return it == clips_.end() ? 0 : static_cast<double>(it->second.size() / 2) / 44.1;
}

void SoundPlayer::Start(const std::string& name, int priority, bool loop, std::size_t at) {
  const auto it = clips_.find(name);
  // Mix reads a sample before testing for the end, so a start position at or past the end must be
  // turned away here.
  if (it == clips_.end() || at >= it->second.size()) return;
  SDL_LockAudioDevice(device_);
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!channels_[c].clip) channel = c;
  if (channel < 0) {
    int lowest = 0;
    for (int c = 1; c < kChannels; ++c)
      if (channels_[c].priority < channels_[lowest].priority) lowest = c;
    // Reached only when all channels are busy. Ties go to the lowest index: if the lowest priority
    // is 3, a new sound of 3 replaces the first such channel, and one of 2 is not played.
    if (channels_[lowest].priority <= priority) channel = lowest;
  }
  if (channel >= 0) channels_[channel] = Channel{&it->second, at, loop, priority};
  SDL_UnlockAudioDevice(device_);
}

}  // namespace vellaro::sdl
