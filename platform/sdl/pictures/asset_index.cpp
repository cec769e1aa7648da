#include "platform/sdl/pictures/asset_index.h"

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
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (!extensions.count(p.extension().string()) || !it->is_regular_file(ec)) continue;
    auto [at, fresh] = out.emplace(p.stem().string(), p);
    if (!fresh) {
      std::string a = at->second.string(), b = p.string();
      if (b < a) std::swap(a, b);
      throw AssetError("two assets named " + at->first + ": " + a + " and " + b);
    }
  }
  if (ec) throw AssetError("cannot read assets folder " + dir + ": " + ec.message());
  return out;
}

}  // namespace vellaro::sdl
