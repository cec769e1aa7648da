// Desktop storage: plain names only, files created without truncation, failures logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdl/desktop_storage.h"
#include "sdl_test_assets.h"

namespace vellaro::sdl {
namespace {

namespace fs = std::filesystem;

struct RecordingLog : Log {
  void Debug(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(SdlStorageTest, CreatesTheFolderWithItsParents) {
  testing::TempDir tmp;
  RecordingLog log;
  const std::string dir = tmp / "a/b/c";
  DesktopStorage storage(dir, log);
  EXPECT_TRUE(fs::is_directory(dir));
  EXPECT_FALSE(storage.FileExists("ry.dat"));
  EXPECT_TRUE(storage.CreateEmptyFile("ry.dat"));
  EXPECT_TRUE(storage.FileExists("ry.dat"));
  EXPECT_TRUE(fs::is_regular_file(dir + "/ry.dat"));
  EXPECT_EQ(fs::file_size(dir + "/ry.dat"), 0u);
  EXPECT_TRUE(log.lines.empty());
}

TEST(SdlStorageTest, ExistingFileIsNeverTruncated) {
  testing::TempDir tmp;
  RecordingLog log;
  DesktopStorage storage(tmp.path(), log);
  std::ofstream(tmp / "ry.dat") << "kept";
  EXPECT_TRUE(storage.CreateEmptyFile("ry.dat"));
  EXPECT_EQ(Read(tmp / "ry.dat"), "kept");
}

TEST(SdlStorageTest, OnlyPlainNamesAreAccepted) {
  testing::TempDir tmp;
  RecordingLog log;
  const std::string dir = tmp / "store";
  DesktopStorage storage(dir, log);
  std::ofstream(tmp / "outside.dat") << "x";
  const std::string refused[] = {"", ".", "..", "../outside.dat", "sub/ry.dat", "sub\\ry.dat", "/etc/passwd",
                                 std::string("ry\0.dat", 7)};
  for (const std::string& name : refused) {
    SCOPED_TRACE("name \"" + name + "\"");
    log.lines.clear();
    EXPECT_FALSE(storage.CreateEmptyFile(name));
    EXPECT_FALSE(storage.FileExists(name));
    EXPECT_EQ(log.lines.size(), 2u);
  }
  EXPECT_EQ(fs::directory_iterator(dir), fs::directory_iterator()) << "nothing was written";
  for (const char* name : {"ry.dat", ".hidden", "a..b", "ñandú.txt"}) EXPECT_TRUE(storage.CreateEmptyFile(name)) << name;
}

TEST(SdlStorageTest, UnwritableFolderGivesFalseAndALogLine) {
  testing::TempDir tmp;
  RecordingLog log;
  const std::string dir = tmp / "store";
  DesktopStorage storage(dir, log);
  // The folder turns into a plain file under the storage's feet (file modes would not stop root).
  fs::remove(dir);
  std::ofstream(dir) << "not a folder";
  EXPECT_FALSE(storage.CreateEmptyFile("ry.dat"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(dir + "/ry.dat"), std::string::npos) << log.lines[0];
  EXPECT_FALSE(storage.FileExists("ry.dat"));
}

TEST(SdlStorageTest, FolderThatCannotBeMadeIsNamed) {
  testing::TempDir tmp;
  RecordingLog log;
  std::ofstream(tmp / "file") << "x";
  const std::string dir = tmp / "file/store";
  try {
    DesktopStorage storage(dir, log);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(dir), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vellaro::sdl
