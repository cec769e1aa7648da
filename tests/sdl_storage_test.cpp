// Desktop storage: plain names only, files created without truncation, failures logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <sstream>

#include "platform/sdl/desktop/desktop_storage.h"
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
  std::vector<std::string> warned;
  DesktopStorage storage(dir, log, [&](const std::string& line) { warned.push_back(line); });
  // The folder turns into a plain file under the storage's feet (file modes would not stop root).
  fs::remove(dir);
  std::ofstream(dir) << "not a folder";
  EXPECT_FALSE(storage.CreateEmptyFile("ry.dat"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find(dir + "/ry.dat"), std::string::npos) << log.lines[0];
  EXPECT_EQ(warned.size(), 1u);
  // The answer is kept for the rest of the run.
  EXPECT_TRUE(storage.FileExists("ry.dat"));
  fs::remove(dir);  // no retry into a file at the end of the test
  fs::create_directory(dir);
}

// Whatever stands in the way of "ry.dat", the answer is kept for the run, the user is told once
// which file could not be written, no link is followed out of the folder, and the file is
// written at the end once the way is clear.
TEST(SdlStorageTest, AnUnwritableMarkerIsKeptSaidOnceAndTriedAgain) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& store, const fs::path& outside)> block;
    const char* reason;
  } cases[] = {
      {"a folder", [](const fs::path& s, const fs::path&) { fs::create_directory(s / "ry.dat"); }, "Is a directory"},
      {"a link to /dev/full", [](const fs::path& s, const fs::path&) { fs::create_symlink("/dev/full", s / "ry.dat"); },
       "it is a link, which is not followed"},
      {"a link loop", [](const fs::path& s, const fs::path&) { fs::create_symlink("ry.dat", s / "ry.dat"); },
       "it is a link, which is not followed"},
      {"a dangling link out of the folder",
       [](const fs::path& s, const fs::path& o) { fs::create_symlink(o / "made.dat", s / "ry.dat"); },
       "it is a link, which is not followed"},
      {"a link to a file out of the folder",
       [](const fs::path& s, const fs::path& o) {
         std::ofstream(o / "kept.dat") << "x";
         fs::create_symlink(o / "kept.dat", s / "ry.dat");
       },
       "it is a link, which is not followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir tmp;
    const fs::path store = tmp / "store", outside = tmp / "outside";
    fs::create_directories(outside);
    RecordingLog log;
    std::vector<std::string> warned;
    {
      DesktopStorage storage(store.string(), log, [&](const std::string& line) { warned.push_back(line); });
      c.block(store, outside);
      EXPECT_FALSE(storage.FileExists("ry.dat"));
      EXPECT_FALSE(storage.CreateEmptyFile("ry.dat"));
      EXPECT_TRUE(storage.FileExists("ry.dat"));
      EXPECT_FALSE(storage.CreateEmptyFile("ry.dat"));
      ASSERT_EQ(warned.size(), 1u);
      EXPECT_EQ(warned[0], "storage: cannot write " + (store / "ry.dat").string() + " (" + c.reason +
                               "); the answer is kept for this run and written when the app ends if it can be");
      EXPECT_FALSE(storage.RetryUnwritten());
      EXPECT_FALSE(fs::exists(outside / "made.dat"));
      EXPECT_EQ(Read(outside / "kept.dat"), fs::exists(outside / "kept.dat") ? "x" : "");
      // The way cleared before the app ends: the file is written then.
      fs::remove(store / "ry.dat");
    }
    EXPECT_EQ(warned.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(store / "ry.dat")));
  }
}

// The last try as the app ends names what it gives up, with why, and tries nothing after it;
// with the way clear it writes the file and gives up nothing.
TEST(SdlStorageTest, TheLastTryNamesWhatItGivesUp) {
  for (bool cleared : {false, true}) {
    SCOPED_TRACE(cleared ? "way cleared" : "still a folder");
    testing::TempDir tmp;
    const fs::path store = tmp / "store";
    RecordingLog log;
    DesktopStorage storage(store.string(), log, [](const std::string&) {});
    fs::create_directory(store / "ry.dat");
    EXPECT_FALSE(storage.CreateEmptyFile("ry.dat"));
    if (cleared) fs::remove(store / "ry.dat");
    const auto lost = storage.GiveUpUnwritten();
    if (cleared) {
      EXPECT_TRUE(lost.empty());
      EXPECT_TRUE(fs::is_regular_file(store / "ry.dat"));
    } else {
      EXPECT_EQ(lost, std::vector<std::string>{(store / "ry.dat").string() + " (Is a directory)"});
    }
    EXPECT_TRUE(storage.GiveUpUnwritten().empty());
    EXPECT_EQ(storage.FileExists("ry.dat"), cleared);
  }
}

// A link that stays inside the folder is the file it leads to.
TEST(SdlStorageTest, ALinkInsideTheFolderCounts) {
  testing::TempDir tmp;
  RecordingLog log;
  DesktopStorage storage(tmp.path(), log);
  std::ofstream(tmp / "real.dat") << "";
  fs::create_symlink("real.dat", tmp / "ry.dat");
  EXPECT_TRUE(storage.FileExists("ry.dat"));
  EXPECT_TRUE(storage.CreateEmptyFile("ry.dat"));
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
