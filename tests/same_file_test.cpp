// Outputs inside a folder: what is inside by the file system, not by the letters of its path.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/same_file.h"

namespace vellaro::cli {
namespace {

namespace fs = std::filesystem;

TEST(InsideFolder, ByWhereTheFileWouldBeNotByItsName) {
  const fs::path dir = fs::temp_directory_path() / "vellaro_inside_folder";
  fs::remove_all(dir);
  fs::create_directories(dir / "assets" / "content");
  fs::create_directories(dir / "assets2");
  fs::create_directory_symlink(dir / "assets" / "content", dir / "c");
  const std::string assets = (dir / "assets").string();
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {(dir / "assets" / "content" / "rounds.toml").string(), true},
      {(dir / "assets").string(), true},                     // the folder itself
      {(dir / "c" / "new.txt").string(), true},              // through a link into it
      {(dir / "assets" / ".." / "t.jsonl").string(), false},  // out of it again
      {(dir / "assets2" / "t.jsonl").string(), false},        // a name that only starts alike
      {"/dev/null", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string said = InsideFolder({{"--trace " + c.path, c.path, true}}, assets, "the assets folder");
    EXPECT_EQ(said, c.inside ? "--trace " + c.path + " is inside the assets folder " + assets : "");
    // An input there is read, not written: never refused.
    EXPECT_EQ(InsideFolder({{"--script " + c.path, c.path, false}}, assets, "the assets folder"), "");
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vellaro::cli
