/*
 * Checks that sounds decode and plays them on a fixed set of mixer channels. CheckSounds needs no
 * audio device and stops at the first bad file by throwing, while SoundPlayer swallows failures
 * and stays silent. The constructor opens the device and fills chunks_; Play then picks a channel
 * and notes its priority in priority_, which decides later what may be cut off.
 */
#include "platform/sdl/sound_player.h"

#include <vorbis/vorbisfile.h>

#include <filesystem>
#include <system_error>

#include "platform/sdl/asset_error.h"
#include "platform/sdl/asset_index.h"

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

void CheckSound(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) throw AssetError("missing sound " + path);
  if (!fs::is_regular_file(path, ec)) throw AssetError("sound " + path + " is not a file");
  if (fs::file_size(path, ec) == 0) throw AssetError("sound " + path + " is empty");
  OggVorbis_File vf;
  // When ov_fopen fails it leaves nothing to clear, so ov_clear is called on the later ways out
  // and not here.
  if (const int err = ov_fopen(path.c_str(), &vf); err != 0)
    throw AssetError("sound " + path + ": " + VorbisProblem(err));
  char buf[16384];
  long samples = 0;
  int section = 0;
  for (;;) {
    const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (n == 0) break;
    if (n < 0) {
      ov_clear(&vf);
      throw AssetError("sound " + path + ": " + VorbisProblem(static_cast<int>(n)));
    }
    // ov_read returns a byte count, so this adds up bytes; it only matters whether the total is
    // zero.
    samples += n;
  }
  ov_clear(&vf);
  if (samples == 0) throw AssetError("sound " + path + " holds no sound");
}

}  // namespace

void CheckSounds(const std::string& assets_dir, const std::vector<std::string>& names) {
  const auto sounds = IndexAssets(assets_dir, {".ogg"});
  for (const std::string& name : names) {
    const auto it = sounds.find(name);
    // A missing sound is named where it may go: any folder under the assets folder serves.
    CheckSound(it != sounds.end() ? it->second.string() : (fs::path(assets_dir) / (name + ".ogg")).string());
  }
}

SoundPlayer::SoundPlayer(const std::string& assets_dir, bool enabled) {
  if (!enabled) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  subsystem_ = true;
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
  open_ = true;
  Mix_AllocateChannels(kChannels);
  // Chunks are converted to the open device's format as they load, so the device has to be open
  // first. A file that fails to load is left out, and Play ignores its name.
  for (const auto& [name, path] : IndexAssets(assets_dir, {".ogg", ".wav"}))
    if (Mix_Chunk* chunk = Mix_LoadWAV(path.c_str())) chunks_[name] = chunk;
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
  // No channel is free, so the entries of priority_ belong to sounds now playing. Ties go to the
  // lowest channel number: with all eight at priority 2, a new 2 replaces channel 0 and a new 1 is
  // dropped.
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
