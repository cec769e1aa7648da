#pragma once
// Where each asset of a kind lives: the assets folder is sorted into subfolders by kind, and
// the app names an asset by its file name without extension, wherever it sits.
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace vellaro::sdl {

// Every regular file under `dir` (any depth) whose extension is in `extensions`, by stem, in
// name order. Throws AssetError naming the folder if it cannot be read, or both files when two
// share a name.
std::map<std::string, std::filesystem::path> IndexAssets(const std::string& dir,
                                                         const std::set<std::string>& extensions);

// Where a missing asset is named: the folder under the assets folder that the art generator
// (tools/art/common.py) puts picture `name` in, "pictures/quiz/test1" for spr_test1_img1, ...
std::string PictureFolder(const std::string& name);
// The same for a sound: "sound".
std::string SoundFolder();

}  // namespace vellaro::sdl
