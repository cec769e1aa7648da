#include "platform/sdl/sound_player.h"

#include <filesystem>
#include <system_error>

namespace vellaro::sdl {
namespace fs = std::filesystem;

SoundPlayer::SoundPlayer(const std::string& assets_dir, bool enabled) {
  if (!enabled) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
  open_ = true;
  Mix_AllocateChannels(kChannels);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(assets_dir, ec)) {
    const auto ext = entry.path().extension();
    if (ext != ".ogg" && ext != ".wav") continue;
    if (Mix_Chunk* chunk = Mix_LoadWAV(entry.path().c_str())) chunks_[entry.path().stem().string()] = chunk;
  }
}

SoundPlayer::~SoundPlayer() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundPlayer::Play(const std::string& name, int priority, bool loop) {
  if (!open_) return;
  const auto it = chunks_.find(name);
  if (it == chunks_.end()) return;
  int channel = -1;
  for (int c = 0; c < kChannels && channel < 0; ++c)
    if (!Mix_Playing(c)) channel = c;
  if (channel < 0) {
    int lowest = 0;
    for (int c = 1; c < kChannels; ++c)
      if (priority_[c] < priority_[lowest]) lowest = c;
    if (priority_[lowest] > priority) return;
    Mix_HaltChannel(lowest);
    channel = lowest;
  }
  if (Mix_PlayChannel(channel, it->second, loop ? -1 : 0) >= 0) priority_[channel] = priority;
}

}  // namespace vellaro::sdl
