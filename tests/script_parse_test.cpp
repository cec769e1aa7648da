// Script parsing: every command's arguments, the ordering of events, and one-line messages that
// name the file, the line and the problem.
#include "cli/script.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;
using vellaro::cli::ParseScript;
using vellaro::cli::ParseScriptText;
using vellaro::cli::ScriptError;
using vellaro::cli::ScriptEvent;
using Cmd = ScriptEvent::Cmd;

// Frames run out of order in the text on purpose, and blanks, tabs, signs, an exponent and one
// CRLF ending are mixed in, so a single script covers both the reading of each line and the
// sorting after it.
TEST(ScriptParse, GoodScriptGivesEveryEventInFrameOrder) {
  const std::string text =
      "# a test run\n"
      "\n"
      "   # indented comment\n"
      "40 shot out/menu.png\r\n"
      "10 tap 300 540.5\n"
      "\t12  down\t-4 1e2 \n"
      "12 up 5.25 +7\n"
      "  20 back\n"
      "25 notify {\"type\": \"BannerLoaded\", \"ok\": true}\n"
      "26 ads {\"mode\":\"manual\",\"fail\":[\"banner\"]}\n"
      "30 ui consent\n"
      "40 drawlist out/frame 40.jsonl  \n"
      "40 state\n"
      "10 back\n";
  // The second argument is only the label that messages carry; the text itself comes from the
  // first.
  const auto ev = ParseScriptText(text, "run.txt");
  ASSERT_EQ(ev.size(), 11u);

  // Sorted by frame, file order kept within a frame.
  std::vector<std::pair<long, int>> order;
  for (const auto& e : ev) order.emplace_back(e.frame, e.line);
  EXPECT_EQ(order, (std::vector<std::pair<long, int>>{
                       {10, 5}, {10, 14}, {12, 6}, {12, 7}, {20, 8}, {25, 9}, {26, 10},
                       {30, 11}, {40, 4}, {40, 12}, {40, 13}}));

  EXPECT_EQ(ev[0].cmd, Cmd::tap);
  EXPECT_EQ(ev[0].x, 300);
  // Exact comparison works here because 540.5, like 5.25 below, has an exact binary form.
  EXPECT_EQ(ev[0].y, 540.5);
  EXPECT_EQ(ev[1].cmd, Cmd::back);
  EXPECT_EQ(ev[2].cmd, Cmd::down);
  EXPECT_EQ(ev[2].x, -4);
  // Written as 1e2: exponents are allowed, and so is a single leading sign, as in -4 and +7.
  EXPECT_EQ(ev[2].y, 100);
  EXPECT_EQ(ev[3].cmd, Cmd::up);
  EXPECT_EQ(ev[3].x, 5.25);
  EXPECT_EQ(ev[3].y, 7);
  EXPECT_EQ(ev[4].cmd, Cmd::back);
  EXPECT_EQ(ev[5].cmd, Cmd::notify);
  // Compared as parsed values, so key order and spacing in the script don't matter.
  EXPECT_EQ(ev[5].json, (nlohmann::json{{"type", "BannerLoaded"}, {"ok", true}}));
  EXPECT_EQ(ev[6].cmd, Cmd::ads);
  // The inner braces around "banner" build a list of one, matching ["banner"] in the script.
  EXPECT_EQ(ev[6].json, (nlohmann::json{{"mode", "manual"}, {"fail", {"banner"}}}));
  EXPECT_EQ(ev[7].cmd, Cmd::ui);
  EXPECT_EQ(ev[7].text, "consent");
  EXPECT_EQ(ev[8].cmd, Cmd::shot);
  EXPECT_EQ(ev[8].text, "out/menu.png");  // the CR of a CRLF line is not part of the path
  EXPECT_EQ(ev[9].cmd, Cmd::drawlist);
  EXPECT_EQ(ev[9].text, "out/frame 40.jsonl");  // inner blanks kept, trailing ones dropped
  EXPECT_EQ(ev[10].cmd, Cmd::state);
}

TEST(ScriptParse, ManyEventsKeepFileOrderWithinEachFrame) {
  std::string text;
  // Frames cycle 3, 2, 1, so each frame gets 20 events scattered through the file. The count
  // matters: many sort routines handle short ranges by insertion, which keeps ties in order by
  // luck, and a handful of events could pass with an unstable sort.
  for (int i = 0; i < 60; ++i) {
    text += std::to_string(3 - i % 3) + " tap " + std::to_string(i) + " 0\n";
  }
  const auto ev = ParseScriptText(text, "s");
  ASSERT_EQ(ev.size(), 60u);
  for (size_t i = 1; i < ev.size(); ++i) {
    ASSERT_LE(ev[i - 1].frame, ev[i].frame);
    if (ev[i - 1].frame == ev[i].frame) {
      // Strictly less, so an event listed twice would fail too.
      EXPECT_LT(ev[i - 1].line, ev[i].line);
    }
  }
}

// The last line of the second text has no line ending and a tab before its #, and still counts as
// a comment.
TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoEvents) {
  EXPECT_TRUE(ParseScriptText("", "a").empty());
  EXPECT_TRUE(ParseScriptText("\n  \n# x\n\t#y", "a").empty());
}

TEST(ScriptParse, UiAcceptsEachOfItsNames) {
  const auto ev = ParseScriptText("1 ui consent\n1 ui decline\n1 ui close\n", "s");
  ASSERT_EQ(ev.size(), 3u);
  EXPECT_EQ(ev[0].text, "consent");
  EXPECT_EQ(ev[1].text, "decline");
  EXPECT_EQ(ev[2].text, "close");
}

// Enter and space both give activate, so six names map to five keys. The digits are checked at
// their two ends, 1 and 4.
TEST(ScriptParse, KeyAcceptsEachOfItsNamesAndA11yNone) {
  const auto ev = ParseScriptText("1 key tab\n1 key shift+tab\n1 key enter\n1 key space\n1 key 1\n1 key 4\n2 a11y\n", "s");
  ASSERT_EQ(ev.size(), 7u);
  using vellaro::PlayKey;
  const std::vector<PlayKey> keys = {PlayKey::next,     PlayKey::previous, PlayKey::activate,
                                     PlayKey::activate, PlayKey::choose1,  PlayKey::choose4};
  // Bounded by keys, not by ev: the seventh event is the a11y one and has no key to compare.
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(ev[i].cmd, Cmd::key);
    EXPECT_EQ(ev[i].key, keys[i]) << i;
  }
  EXPECT_EQ(ev[6].cmd, Cmd::a11y);
}

// The line is a std::string because some cases hold a NUL byte, which would end a C string early.
// The fragment need only occur somewhere in the message.
struct BadLine {
  std::string line;
  const char* fragment;
};

TEST(ScriptParse, MalformedLinesNameFileLineAndProblem) {
  // 9223372036854775808 is 2^63, one past the largest signed 64-bit value, and the 23-digit number
  // overflows unsigned 64 bits as well; both must be quoted back as written, not wrapped. The s
  // suffix on the NUL cases keeps the bytes after the NUL: without it the text would stop at a
  // valid line and no error would come. The 65 brackets are one level over the limit, and 1e999 is
  // well-formed JSON that no double can hold.
  const std::vector<BadLine> cases = {
      {"5 jump", "unknown command \"jump\""},
      {"5 TAP 1 2", "unknown command \"TAP\""},
      {"5", "missing command"},
      {"0 back", "frame must be a whole number from 1 to 1000000000, got \"0\""},
      {"-3 back", "frame must be a whole number from 1 to 1000000000, got \"-3\""},
      {"1.5 back", "frame must be a whole number from 1 to 1000000000, got \"1.5\""},
      {"x back", "frame must be a whole number from 1 to 1000000000, got \"x\""},
      {"+4 back", "frame must be a whole number from 1 to 1000000000, got \"+4\""},
      {"1000000001 back", "frame must be a whole number from 1 to 1000000000, got \"1000000001\""},
      {"9223372036854775808 back", "got \"9223372036854775808\""},
      {"99999999999999999999999 back", "got \"99999999999999999999999\""},
      {"5 tap", "tap: missing argument X"},
      {"5 tap 10", "tap: missing argument Y"},
      {"5 down 10 20 30", "down: extra argument \"30\""},
      {"5 up 10 abc", "up: bad number \"abc\" for Y"},
      {"5 tap 1x 2", "tap: bad number \"1x\" for X"},
      {"5 tap nan 2", "tap: bad number \"nan\" for X"},
      {"5 tap 1 inf", "tap: bad number \"inf\" for Y"},
      {"5 tap +-1 2", "tap: bad number \"+-1\" for X (a decimal number from -1000000 to 1000000)"},
      {"5 tap --1 2", "tap: bad number \"--1\" for X"},
      {"5 tap -+1 2", "tap: bad number \"-+1\" for X"},
      {"5 tap 1 0x10", "tap: bad number \"0x10\" for Y"},
      {"5 tap 1 1e300", "tap: bad number \"1e300\" for Y"},
      {"5 tap -1000001 2", "tap: bad number \"-1000001\" for X"},
      {"5 notify {\"a\":1}\0{{{"s, "NUL byte"},
      {"5 back\0 junk"s, "NUL byte"},
      {"5 notify " + std::string(65, '[') + std::string(65, ']'), "notify: bad JSON (JSON nested deeper than 64 levels, refused)"},
      {"5 ads {\"a\":" + std::string(7000, '[') + "}", "ads: bad JSON (JSON nested deeper than 64 levels"},
      {"5 notify {\"a\":\"" + std::string(70000, 'x') + "\"}", "notify: bad JSON (JSON longer than 65536 bytes, refused)"},
      {"5 back now", "back: extra argument \"now\""},
      {"5 state 1", "state: extra argument \"1\""},
      {"5 a11y now", "a11y: extra argument \"now\""},
      {"5 key", "key: missing argument NAME"},
      {"5 key f5", "key: unknown name \"f5\" (expected tab, shift+tab, enter, space, 1, 2, 3 or 4)"},
      {"5 key tab tab", "key: extra argument \"tab\""},
      {"5 notify", "notify: missing argument JSON"},
      {"5 notify {\"a\":", "notify: bad JSON (parse error at column"},
      {"5 ads {mode: 1}", "ads: bad JSON (parse error"},
      {"5 notify {} {}", "notify: bad JSON (parse error"},
      {"5 ads {\"delay\":1e999}", "ads: bad JSON (number overflow parsing '1e999')"},
      {"5 notify {\"a\":-1e400}", "notify: bad JSON (number overflow parsing '-1e400')"},
      {"5 notify [1,2]", "notify: JSON must be an object, got array"},
      {"5 ads \"manual\"", "ads: JSON must be an object, got string"},
      {"5 ui", "ui: missing argument NAME"},
      {"5 ui accept", "ui: unknown name \"accept\" (expected consent, decline or close)"},
      {"5 ui close now", "ui: extra argument \"now\""},
      {"5 shot", "shot: missing argument PATH"},
      {"5 drawlist   \t", "drawlist: missing argument PATH"},
  };
  for (const BadLine& c : cases) {
    SCOPED_TRACE(c.line);
    // The bad line is the third of the file, after a comment and a good event.
    const std::string text = "# header\n1 back\n" + c.line + "\n9 back\n";
    try {
      ParseScriptText(text, "dir/run.txt");
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "expected an error";
    } catch (const ScriptError& e) {
      const std::string msg = e.what();
      // Searching backwards from position 0 can only match at the start, which makes this a prefix
      // test.
      EXPECT_EQ(msg.rfind("dir/run.txt:3: ", 0), 0u) << msg;
      EXPECT_NE(msg.find(c.fragment), std::string::npos) << msg;
      EXPECT_EQ(msg.find('\n'), std::string::npos) << msg;
    }
  }
}

TEST(ScriptParse, JsonUpToSixtyFourLevelsIsAccepted) {
  // The object is level 1, the 63 lists inside it levels 2 to 64.
  const std::string deep = "{\"a\":" + std::string(63, '[') + std::string(63, ']') + "}";
  const auto ev = ParseScriptText("5 notify " + deep + "\n", "s.txt");
  ASSERT_EQ(ev.size(), 1u);
  EXPECT_TRUE(ev[0].json.is_object());
  // One list more: the object plus 64 lists make 65 levels.
  EXPECT_THROW(ParseScriptText("5 notify {\"a\":" + std::string(64, '[') + std::string(64, ']') + "}\n",
                               "s.txt"),
               ScriptError);
}

TEST(ScriptParse, LfCrlfAndCrLineEndingsAreAlike) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    // Prints the ending in escaped form, since a raw CR or LF would garble the trace.
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    const std::string e = eol;
    const auto ev = ParseScriptText("# c" + e + "2 shot out/a.png" + e + e + "3 tap 1 2" + e + "4 back", "s.txt");
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].text, "out/a.png");
    EXPECT_EQ(ev[1].line, 4);
    EXPECT_EQ(ev[2].line, 5);
    try {
      ParseScriptText("1 back" + e + "2 jump" + e + "3 back" + e, "s.txt");
      ADD_FAILURE() << "expected an error";
    } catch (const ScriptError& err) {
      // The whole message is compared, so a CR left on the command would show up inside the
      // quotes.
      EXPECT_EQ(std::string(err.what()), "s.txt:2: unknown command \"jump\"");
    }
  }
}

TEST(ScriptParse, BadJsonMessageCarriesTheParsersReason) {
  try {
    ParseScriptText("7 notify {\"type\" \"x\"}\n", "s.txt");
    FAIL() << "expected an error";
  } catch (const ScriptError& e) {
    const std::string msg = e.what();
    EXPECT_EQ(msg.rfind("s.txt:1: notify: bad JSON (", 0), 0u) << msg;
    EXPECT_NE(msg.find("expected ':'"), std::string::npos) << msg;
    // The JSON library starts its messages with a bracketed exception id; that must be cut off
    // while the reason after it stays.
    EXPECT_EQ(msg.find("json.exception"), std::string::npos) << msg;
  }
}

// Gives each test a folder named after it, so tests running at the same time don't delete each
// other's files.
class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("vellaro_script_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, since TearDown didn't get to run then.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ScriptFileTest, ReadsAFileAndNamesItInMessages) {
  const std::string path = (dir_ / "run.txt").string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before ParseScript opens it.
  std::ofstream(path) << "3 tap 1 2\n2 back\n2 wave\n";
  try {
    ParseScript(path);
    FAIL() << "expected an error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(std::string(e.what()), path + ":3: unknown command \"wave\"");
  }
  // Opening for output truncates, so the bad third line is gone.
  std::ofstream(path) << "3 tap 1 2\n2 back\n";
  const auto ev = ParseScript(path);
  ASSERT_EQ(ev.size(), 2u);
  // Frame 2 comes before frame 3 although it is second in the file.
  EXPECT_EQ(ev[0].cmd, Cmd::back);
  EXPECT_EQ(ev[1].cmd, Cmd::tap);
}

TEST_F(ScriptFileTest, UnreadableFileGivesTheReason) {
  // Never created, so the open fails with the system's own wording for a missing file.
  const std::string missing = (dir_ / "none.txt").string();
  const std::string folder = dir_.string();
  // /dev/zero never ends: the size cap stops the read.
  for (const auto& [path, message] :
       {std::pair{missing, missing + ": cannot read (No such file or directory)"},
        std::pair{folder, folder + ": is a directory"}, std::pair{std::string(), std::string("no file given")},
        std::pair{std::string("/dev/zero"), std::string("/dev/zero: larger than 4 MiB, refused")}}) {
    try {
      ParseScript(path);
      ADD_FAILURE() << "expected an error for " << path;
    } catch (const ScriptError& e) {
      // These messages have no line number, as the failure concerns the file as a whole. For
      // /dev/zero the size must be reported, not the NUL bytes it is full of.
      EXPECT_EQ(std::string(e.what()), message);
    }
  }
}

}  // namespace
