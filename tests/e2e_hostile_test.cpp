// The built binary against hostile command lines: outputs aimed at inputs, pipes that close,
// storage that cannot be written, conflicting modes and strange values.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Ran {
  int code = -1;
  std::string err;
};

class Hostile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vellaro_hostile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir / "store", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string P(const std::string& name) const { return (dir / name).string(); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return P(name);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Runs the binary from `dir` with a shell command line `prefix vellaro args`.
  Ran Run(const std::string& args, const std::string& prefix = "") {
    const std::string cmd = "cd " + dir.string() + " && " + prefix + VELLARO_TEST_BINARY + " " + args +
                            " 2>" + P("stderr.txt");
    const int status = std::system(cmd.c_str());
    Ran r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = Read(dir / "stderr.txt");
    return r;
  }
  // Every line of a trace parses (a lost tail would end in half a line); returns them.
  std::vector<nlohmann::json> TraceLines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  fs::path dir;
};

// An output aimed at an input or at another output is refused before anything is written, with
// one line naming both; the input is untouched.
TEST_F(Hostile, AnOutputThatIsAnInputOrAnotherOutputIsRefused) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    const char* script;  // s.txt
    const char* args;
    const char* message;
  } cases[] = {
      {"trace over the script", nullptr, "10 state\n", "--trace s.txt", "--trace s.txt is the same file as --script s.txt"},
      {"log over the ads file", nullptr, "", "--ads ads.json --log ./ads.json",
       "--log ./ads.json is the same file as --ads ads.json"},
      {"shot over the script", nullptr, "10 shot s.txt\n", "", "s.txt:1: shot s.txt is the same file as --script s.txt"},
      {"drawlist over the ads file by a link", [](const fs::path& d) { fs::create_symlink("ads.json", d / "l"); },
       "10 drawlist l\n", "--ads ads.json", "s.txt:1: drawlist l is the same file as --ads ads.json"},
      {"shot over the ads file by a hard link", [](const fs::path& d) { fs::create_hard_link(d / "ads.json", d / "h"); },
       "10 shot h\n", "--ads ads.json", "s.txt:1: shot h is the same file as --ads ads.json"},
      {"trace and log, one not yet there", nullptr, "", "--trace out/t.jsonl --log out/../out/t.jsonl",
       "--log out/../out/t.jsonl is the same file as --trace out/t.jsonl"},
      {"trace through a dangling link and log", [](const fs::path& d) { fs::create_symlink("out/x", d / "d"); }, "",
       "--trace d --log out/x", "--log out/x is the same file as --trace d"},
      {"trace through a linked folder and shot", [](const fs::path& d) { fs::create_directory_symlink("out", d / "o2"); },
       "10 shot o2/a.png\n", "--trace out/a.png", "s.txt:1: shot o2/a.png is the same file as --trace out/a.png"},
      {"two shots of one file", nullptr, "10 shot a.png\n20 shot ./a.png\n", "",
       "s.txt:2: shot ./a.png is the same file as s.txt:1: shot a.png"},
      {"trace over the rated marker", nullptr, "", "--trace store/ry.dat",
       "the storage's store/ry.dat is the same file as --trace store/ry.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
    fs::create_directories(dir / "out");
    const std::string ads = Write("ads.json", "{\"delay\": 30}");
    const std::string script = Write("s.txt", c.script);
    if (c.prepare) c.prepare(dir);
    const Ran r = Run(std::string("--headless --frames 30 --storage store --script s.txt ") + c.args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.err, std::string("vellaro: ") + c.message + "\n");
    EXPECT_EQ(Read(script), c.script);
    EXPECT_EQ(Read(ads), "{\"delay\": 30}");
    EXPECT_FALSE(fs::exists(dir / "out" / "t.jsonl"));
  }
  // What may take several outputs is no clash: /dev/null for the trace, the log and a shot.
  Write("s.txt", "10 shot /dev/null\n");
  const Ran r = Run("--headless --frames 12 --storage store --script s.txt --trace /dev/null --log /dev/null");
  EXPECT_EQ(r.code, 0) << r.err;
}

// A pipe or FIFO whose reader goes away is a lost output (exit 4), not a death by SIGPIPE; what
// still could be written is whole.
TEST_F(Hostile, AClosedPipeIsALostOutputAndTheTraceIsKept) {
  // The log on standard error into `head -1`: the trace file is still written to the end.
  const std::string cmd = "cd " + dir.string() + " && " + VELLARO_TEST_BINARY +
                          " --headless --frames 300 --storage store --trace t.jsonl --log /dev/stderr 2>&1 | head -1 "
                          ">/dev/null; exit ${PIPESTATUS[0]}";
  const int status = std::system(("bash -c '" + cmd + "'").c_str());
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 4);
  const auto lines = TraceLines(P("t.jsonl"));
  ASSERT_FALSE(lines.empty());
  // The splash's end, as far as this run goes: it was played to the end.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& l) { return l.value("switch", "") == "room_menu"; }));

  // A trace FIFO read for 100 bytes only.
  ASSERT_EQ(mkfifo(P("fifo").c_str(), 0600), 0);
  std::string script;
  for (int f = 1; f <= 300; ++f) script += std::to_string(f) + " state\n";
  Write("s.txt", script);
  const Ran r = Run("--headless --storage store --script s.txt --trace fifo --log log.txt",
                    "(head -c 100 fifo >/dev/null &); ");
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_EQ(r.err, "vellaro: trace file fifo: cannot write (Broken pipe)\n");
}

// Seven visits to the test selection (the menu's touch, then the back key), Yes on the rate
// prompt, and one visit more.
std::string RatePromptYesScript() {
  std::string s;
  long f = 150;
  for (int visit = 1; visit <= 7; ++visit) {
    s += std::to_string(f) + " tap 300 700\n";
    f += 100;
    if (visit < 7) s += std::to_string(f) + " back\n", f += 80;
  }
  s += std::to_string(f) + " tap 170 660\n";  // Yes
  s += std::to_string(f + 100) + " back\n" + std::to_string(f + 200) + " tap 300 700\n";
  s += std::to_string(f + 300) + " state\n";
  return s;
}

// "ry.dat" that cannot be written: the answer holds for the rest of the run (the next visit finds
// it), one line says which file, and nothing is made through a link out of the folder.
TEST_F(Hostile, AnUnwritableRatedMarkerIsKeptForTheRunAndItsLossSaidAtTheEnd) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& store)> block;
    const char* reason;
  } cases[] = {
      {"a folder", [](const fs::path& s) { fs::create_directories(s / "ry.dat"); }, "Is a directory"},
      {"a link to /dev/full", [](const fs::path& s) { fs::create_symlink("/dev/full", s / "ry.dat"); },
       "it is a link, which is not followed"},
      {"a link loop", [](const fs::path& s) { fs::create_symlink("ry.dat", s / "ry.dat"); },
       "it is a link, which is not followed"},
      {"a dangling link out of the folder", [](const fs::path& s) { fs::create_symlink("../made.dat", s / "ry.dat"); },
       "it is a link, which is not followed"},
  };
  Write("s.txt", RatePromptYesScript());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir / "store");
    fs::create_directories(dir / "store");
    c.block(dir / "store");
    const Ran r = Run("--headless --seed 1 --storage store --script s.txt --trace t.jsonl --log log.txt");
    // Still in the way as the app ends: the answer is lost, said once more, and the run fails.
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(r.err, std::string("vellaro: storage: cannot write store/ry.dat (") + c.reason +
                         "); the answer is kept for this run and written when the app ends if it can be\n"
                         "vellaro: storage: cannot write store/ry.dat (" + c.reason +
                         ") as the app ends; the answer kept for this run is lost\n");
    std::vector<std::pair<std::string, bool>> storage_calls;
    for (const auto& l : TraceLines(P("t.jsonl")))
      if (l.value("call", "") == "FileExists" || l.value("call", "") == "CreateEmptyFile")
        storage_calls.emplace_back(l["call"], l["result"]);
    ASSERT_GE(storage_calls.size(), 3u);
    const size_t n = storage_calls.size();
    EXPECT_EQ(storage_calls[n - 2], std::make_pair(std::string("CreateEmptyFile"), false));  // Yes
    EXPECT_EQ(storage_calls[n - 1], std::make_pair(std::string("FileExists"), true));  // the next visit
    EXPECT_FALSE(fs::exists(dir / "made.dat"));
  }
  // With nothing in the way, Yes writes the file and says nothing.
  fs::remove_all(dir / "store");
  const Ran r = Run("--headless --seed 1 --storage store --script s.txt --log log.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::is_regular_file(dir / "store" / "ry.dat"));
}

// Answers that were wrong before: each refused or done as the command line promises.
TEST_F(Hostile, ConflictingModesFullDisksEmptyFoldersAndControlCharacters) {
  // An assets folder whose interface texts hold a character the fonts lack.
  const fs::path src = fs::path(VELLARO_TEST_SOURCE_DIR) / "assets";
  for (const char* kind : {"pictures", "fonts", "sound", "LICENSES.md"}) {
    fs::create_directories(dir / "euro");
    fs::create_symlink(src / kind, dir / "euro" / kind);
  }
  fs::copy(src / "content", dir / "euro" / "content", fs::copy_options::recursive);
  std::string texts = Read(dir / "euro" / "content" / "interface_texts.toml");
  const std::string label = "en = \"Are you in Love?\"";
  const std::size_t at = texts.find(label);
  ASSERT_NE(at, std::string::npos) << "interface_texts.toml no longer holds the line " << label
                                   << " this case puts a character the fonts lack into";
  const std::string euro_line = std::to_string(1 + std::count(texts.begin(), texts.begin() + at, '\n'));
  texts.replace(at, label.size(), "en = \"Are you in Love? \u20ac\"");
  Write("euro/content/interface_texts.toml", texts);
  fs::create_directories(dir / "home");

  struct Case {
    const char* name;
    std::string prefix, args;
    int code;
    std::string err;
  } cases[] = {
      {"two modes", "", "--specimen a --store-shots b", 2,
       "vellaro: --specimen and --store-shots: give one of them, not both (see --help)\n"},
      {"a line break in the device id", "", "--headless --frames 2 --storage store --device-id \"$(printf 'AB\\nCD')\"", 2,
       "vellaro: --device-id: control character 0x0A is not allowed (see --help)\n"},
      {"a tab in the device id", "", "--headless --frames 2 --storage store --device-id \"$(printf 'AB\\tCD')\"", 2,
       "vellaro: --device-id: control character 0x09 is not allowed (see --help)\n"},
      {"store pictures on a full disk", "ulimit -f 0; ", "--store-shots shots", 4,
       "vellaro: cannot write shots/.roads/road.txt (File too large)\n"},
      {"a character the fonts lack", "", "--headless --frames 2 --storage store --assets euro", 3,
       "vellaro: euro/content/interface_texts.toml:" + euro_line + ": entry txt_menu_test1 \"en\": character '\u20ac' is not "
       "allowed\n"},
      {"an empty XDG_DATA_HOME", "HOME=" + P("home") + " XDG_DATA_HOME= ", "--headless --frames 2 --log log.txt", 0, ""},
      {"a relative XDG_DATA_HOME", "HOME=" + P("home") + " XDG_DATA_HOME=rel ", "--headless --frames 2 --log log.txt",
       0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard error through a pipe: a file-size limit would stop its message going to a file.
    const Ran r = Run(c.args, "bash -c '(" + c.prefix + "exec \"$0\" \"$@\") 2>&1 | cat >&2; exit ${PIPESTATUS[0]}' ");
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(r.err, c.err);
  }
  // The storage went where an unset XDG_DATA_HOME puts it, not to /vellaro or ./rel/vellaro.
  EXPECT_TRUE(fs::is_directory(dir / "home" / ".local" / "share" / "vellaro"));
  EXPECT_FALSE(fs::exists(dir / "rel"));
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_FALSE(fs::exists(dir / "b"));
}

}  // namespace
