// The trace file's line format: "frame" first, then the entry's own keys.
#include "platform/trace/trace_writer.h"

#include "cli/basics.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vellaro::trace::TraceWriter;

// Runs the trace writer against real files and compares the text that lands on disk. Each fixture
// test gets a fresh directory, and Lines() reads the trace back from it. A test closes the writer
// by ending an inner block, or calls Flush(), before it reads. A disabled writer, a path that
// cannot be opened and a full disk are covered too, the last also for the cli line log, which
// needs no fixture.
class TraceWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name is part of the directory, so different tests running at the same time do not
    // delete each other's files.
    dir_ = fs::temp_directory_path() / (std::string("vellaro_trace_writer_") + info->name());
    // Clears what a run that stopped before TearDown() left behind; a path that does not exist is
    // no error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "trace.jsonl").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Lines() const {
    // Binary mode keeps a "\r" visible in the comparison. A missing file gives an empty list, not
    // an error.
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  fs::path dir_;
  std::string path_;
};

// Frame() adds no line of its own: its number is put on the entries that follow, so eleven calls
// give eight lines. Whole strings are compared, so key order and spacing count.
TEST_F(TraceWriterTest, EachEntryKindHasItsExactLine) {
  {
    TraceWriter w(path_);
    w.Frame(0);
    w.CallResult("OsLanguage", json::array(), "fr");
    w.Frame(3);
    w.Call("BannerCreate", json::array({6, true}));
    w.Log("Iniciamos publicidad");
    w.CallResult("InterstitialIsLoaded", json::array(), false);
    w.Call("ResumeAll", json::array());
    w.Call("RestartScreen", json());  // nothing given still makes an empty list
    w.Frame(102);
    w.Switch("room_menu");
    w.Call("OpenUrl", json::array({"https://x/y", "_blank", "resizable=0"}));
  }
  const std::vector<std::string> want = {
      R"({"frame":0,"call":"OsLanguage","args":[],"result":"fr"})",
      R"({"frame":3,"call":"BannerCreate","args":[6,true]})",
      R"({"frame":3,"log":"Iniciamos publicidad"})",
      R"({"frame":3,"call":"InterstitialIsLoaded","args":[],"result":false})",
      R"({"frame":3,"call":"ResumeAll","args":[]})",
      R"({"frame":3,"call":"RestartScreen","args":[]})",
      R"({"frame":102,"switch":"room_menu"})",
      R"({"frame":102,"call":"OpenUrl","args":["https://x/y","_blank","resizable=0"]})",
  };
  EXPECT_EQ(Lines(), want);
}

TEST_F(TraceWriterTest, StateEntryKeepsTheWholeObjectAfterTheFrame) {
  const json state = {{"screen", "room_test"},
                      {"gestion_publi", nullptr},
                      {"objects", json::array({{{"kind", "fade"}, {"x", 0.5}}})}};
  {
    TraceWriter w(path_);
    w.Frame(40);
    w.State(state);
  }
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  // rfind() with start 0 can match only at the beginning, so 0 means "starts with". Key order is
  // checked on the raw text because the parsed comparison below ignores it.
  EXPECT_EQ(lines[0].rfind(R"({"frame":40,"state":)", 0), 0u) << lines[0];
  EXPECT_EQ(json::parse(lines[0])["state"], state);
}

TEST_F(TraceWriterTest, InvalidUtf8IsReplacedAndLaterLinesStillWritten) {
  {
    TraceWriter w(path_);
    // A lone lead byte and a byte that UTF-8 never uses each become U+FFFD (EF BF BD), and so does
    // the cut sequence ending the next text. By default the JSON library throws on such bytes when
    // it dumps.
    w.Log("caf\xE9 \xFF!");
    w.Call("ShareText", json::array({std::string("bad \xC3")}));
    w.Switch("room_menu");
  }
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(json::parse(lines[0])["log"], "caf\xEF\xBF\xBD \xEF\xBF\xBD!");
  EXPECT_EQ(json::parse(lines[1])["args"][0], "bad \xEF\xBF\xBD");
  EXPECT_EQ(lines[2], R"({"frame":0,"switch":"room_menu"})");
}

TEST_F(TraceWriterTest, FlushMakesLinesVisibleWhileTheWriterLives) {
  TraceWriter w(path_);
  w.Log("one");
  ASSERT_TRUE(w.Flush());
  EXPECT_EQ(Lines(), std::vector<std::string>{R"({"frame":0,"log":"one"})"});
}

TEST_F(TraceWriterTest, UnopenablePathThrowsNamingIt) {
  const std::string bad = (dir_ / "missing" / "trace.jsonl").string();
  try {
    TraceWriter w(bad);
    // FAIL() returns from the test instead of throwing, so the handler below cannot swallow it.
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
}

TEST_F(TraceWriterTest, DisabledWriterRecordsNothingAndWritesNoFile) {
  TraceWriter w;
  EXPECT_FALSE(w.enabled());
  w.Frame(5);
  w.Call("BannerShow", json::array());
  w.CallResult("DeviceId", json::array(), "X");
  w.Log("x");
  w.Switch("room_menu");
  w.State(json::object());
  EXPECT_TRUE(w.Flush());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(TraceWriterTest, AFullDiskIsReportedNotLost) {
  // On Linux this device opens normally and refuses writes with "no space left", so the failure is
  // empty until something is written.
  TraceWriter w("/dev/full");
  EXPECT_TRUE(w.failure().empty());
  w.Frame(1);
  // About 92,000 bytes, more than stream buffers usually hold, so writes can fail well before
  // Flush(), which must still report it.
  for (int i = 0; i < 2000; ++i) w.Log("a line that cannot be kept");
  EXPECT_FALSE(w.Flush());
  EXPECT_EQ(w.failure(), "trace file /dev/full: cannot write (No space left on device)");
}

TEST(LineLogTest, AFullDiskIsReportedNotLost) {
  vellaro::cli::LineLog log("/dev/full");
  EXPECT_TRUE(log.failure().empty());
  log.Debug("lost");
  EXPECT_EQ(log.failure(), "log file /dev/full: cannot write (No space left on device)");
}

}  // namespace
