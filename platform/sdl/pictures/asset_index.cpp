/*
 * Maps asset names to files on disk, and tells which folder an asset belongs in. IndexAssets walks
 * the tree once and keys files by stem, so subfolders play no part in a lookup; a failed walk or a
 * repeated name throws instead of giving a partial map. The folder functions work without touching
 * the disk.
 */
#include "platform/sdl/pictures/asset_index.h"

#include <initializer_list>
#include <string_view>
#include <utility>
#include <system_error>

#include "platform/sdl/asset_error.h"

namespace vellaro::sdl {
namespace fs = std::filesystem;

std::map<std::string, fs::path> IndexAssets(const std::string& dir, const std::set<std::string>& extensions) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) throw AssetError("assets folder not found: " + dir);
  std::map<std::string, fs::path> out;
  fs::recursive_directory_iterator it(dir, ec), end;
  // An error also ends the loop, so ec is tested after it to tell a broken walk from a finished
  // one.
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!extensions.count(p.extension().string()) || !it->is_regular_file(ec)) continue;
    auto [at, fresh] = out.emplace(p.stem().string(), p);
    if (!fresh) {
      std::string a = at->second.string(), b = p.string();
      // Sorted so that the message names the pair in the same order whichever was met first.
      if (b < a) std::swap(a, b);
      throw AssetError("two assets named " + at->first + ": " + a + " and " + b);
    }
  }
  if (ec) throw AssetError("cannot read assets folder " + dir + ": " + ec.message());
  return out;
}

std::string PictureFolder(const std::string& name) {
  const auto starts = [&](std::initializer_list<std::string_view> prefixes) {
    for (std::string_view p : prefixes)
      if (name.rfind(p, 0) == 0) return true;
    return false;
  };
  // spr_testN_imgM: an option picture of test N.
  if (name.size() > 13 && name.rfind("spr_test", 0) == 0 && name[8] >= '1' && name[8] <= '9' &&
      name.compare(9, 4, "_img") == 0 && name.find_first_not_of("0123456789", 13) == std::string::npos)
    return std::string("pictures/quiz/test") + name[8];
  if (starts({"fondo_room_", "corazon_portada", "letras_portada", "corazon_arriba"})) return "pictures/screens";
  if (starts({"check", "selec_img", "spr_termo_"})) return "pictures/quiz";
  if (starts({"minicorazon"})) return "pictures/decor";
  // Names that match nothing above end here, even "spr_test1_img", which has no digit after
  // "_img".
  return "pictures/buttons";
}

std::string SoundFolder() { return "sound"; }

}  // namespace vellaro::sdl
