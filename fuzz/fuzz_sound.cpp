// Sound bytes through the start-up check that decodes the intro sound to its end: a refusal is
// the loader's own error with one line naming the file; nothing else may escape.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/asset_error.h"
#include "platform/sdl/sound/sound_player.h"

namespace {

// An assets folder of one sound, rewritten for every input.
struct SoundFolder {
  std::string dir;
  SoundFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vellaro-fuzz-sound-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    dir = tmpl;
    std::filesystem::create_directories(dir + "/sound");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vellaro;
  static SoundFolder* folder = new SoundFolder;
  const std::string path = folder->dir + "/sound/snd_portada_intro.ogg";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    sdl::CheckSounds(folder->dir, {"snd_portada_intro"});
  } catch (const sdl::AssetError& e) {
    const std::string m = e.what();
    if (m.find('\n') != std::string::npos || m.find("snd_portada_intro") == std::string::npos) {
      std::fprintf(stderr, "sound refusal is not one line naming the file: \"%s\"\n", m.c_str());
      std::abort();
    }
  }
  return 0;
}
