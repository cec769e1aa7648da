#pragma once
// Sound effects: Ogg Vorbis files decoded by libvorbisfile at start, mixed into SDL's audio
// device on its own thread. The sounds the app needs are checked at start (missing, undecodable
// or far longer than any screen plays them: AssetError); a missing audio device only makes the
// player silent.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/sound/waiting_sounds.h"

namespace vellaro::sdl {

// The longest sound the app plays: its one sound plays under the splash (1.7 s); anything far
// longer would only take memory and start-up time (a decoded hour is 640 MB).
inline constexpr double kMaxSoundSeconds = 20;
// The largest sound file read: about five hundred times the app's one sound (8 KiB), and room for
// 20 s at any bit rate a phone app ships.
inline constexpr std::size_t kMaxSoundFileBytes = 4u << 20;

// A sound as its file holds it: 16-bit samples, interleaved, at the stream's own channels and rate.
struct DecodedSound {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> pcm;
};
using DecodedSounds = std::unordered_map<std::string, DecodedSound>;

// Checks each NAME.ogg of `names` under `assets_dir` (any depth) without an audio device: its
// size (at most kMaxSoundFileBytes) and its length from the stream's headers first (nothing
// longer than kMaxSoundSeconds is decoded), then decoded to its end, stopping past
// kMaxSoundSeconds of sound whatever the headers said; throws AssetError naming the file when it
// is missing, empty, too large, not Ogg Vorbis, too long or broken. Returns what it decoded, by
// name, for the player: each sound is decoded once.
DecodedSounds CheckSounds(const std::string& assets_dir, const std::vector<std::string>& names);

class SoundPlayer {
 public:
  // Opens the audio device and takes the sounds the app plays (CheckSounds' answer), converted
  // once to the device's format. With `enabled` false, or when there is no device, nothing plays. `locked` tells whether the browser holds sound back (none: never);
  // `noted` hears what became of a sound asked for meanwhile (played, and how far into it, or
  // dropped).
  SoundPlayer(DecodedSounds sounds, bool enabled, std::function<bool()> locked = {},
              std::function<void(const WaitingSounds::Sound&, bool played)> noted = {});
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;
  ~SoundPlayer();

  // Plays sound `name`; when every channel is busy it replaces the lowest-priority sound, if that
  // one's priority is not above `priority`.
  // While sound is locked the sound waits (WaitingSounds) for the first Update after it is free.
  void Play(const std::string& name, int priority, bool loop);
  // Once a frame: starts, or drops, what waited for sound to be free.
  void Update();
  bool HasDevice() const { return device_ != 0; }

 private:
  static constexpr int kChannels = 8;
  struct Channel {
    const std::vector<std::int16_t>* clip = nullptr;  // null: free
    std::size_t at = 0;                               // next sample
    bool loop = false;
    int priority = 0;
  };
  static void Mix(void* self, Uint8* stream, int len);
  void Start(const std::string& name, int priority, bool loop, std::size_t at);
  double LengthMs(const std::string& name) const;

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  SDL_AudioSpec spec_{};
  std::unordered_map<std::string, std::vector<std::int16_t>> clips_;  // interleaved, device format
  Channel channels_[kChannels];  // guarded by the device's lock
  std::function<bool()> locked_;
  std::function<void(const WaitingSounds::Sound&, bool)> noted_;
  WaitingSounds waiting_;
};

}  // namespace vellaro::sdl
