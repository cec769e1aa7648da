#pragma once
// Sound effects through SDL_mixer. The sounds the app needs are checked at start (missing or
// undecodable: AssetError); a missing audio device only makes the player silent.
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace vellaro::sdl {

// Decodes each NAME.ogg of `names` under `assets_dir` (any depth) to its end, without an audio device; throws
// AssetError naming the file when it is missing, empty, not Ogg Vorbis or broken.
void CheckSounds(const std::string& assets_dir, const std::vector<std::string>& names);

class SoundPlayer {
 public:
  // Opens the audio device and loads every *.ogg and *.wav under `assets_dir` by file name without
  // extension. With `enabled` false, or when there is no device, nothing plays.
  SoundPlayer(const std::string& assets_dir, bool enabled);
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;
  ~SoundPlayer();

  // Plays sound `name`; when every channel is busy it replaces the lowest-priority sound, if that
  // one's priority is not above `priority`.
  void Play(const std::string& name, int priority, bool loop);
  bool HasDevice() const { return open_; }

 private:
  static constexpr int kChannels = 8;
  bool open_ = false;
  bool subsystem_ = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  std::vector<int> priority_ = std::vector<int>(kChannels, 0);
};

}  // namespace vellaro::sdl
