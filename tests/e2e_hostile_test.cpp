// The built binary against hostile command lines: outputs aimed at inputs, pipes that close,
// storage that cannot be written, conflicting modes and strange values.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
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

const fs::path kAssets = fs::path(VELLARO_TEST_SOURCE_DIR) / "assets";

// A copy of the assets in `d`/assets, for cases that aim outputs into it.
void CopyAssets(const fs::path& d) { fs::copy(kAssets, d / "assets", fs::copy_options::recursive); }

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
      // The frame ruler is an output like the others.
      {"frame times over the script", nullptr, "10 state\n", "--frame-times s.txt",
       "--frame-times s.txt is the same file as --script s.txt"},
      {"frame times over the ads file", nullptr, "", "--ads ads.json --frame-times ./ads.json",
       "--frame-times ./ads.json is the same file as --ads ads.json"},
      {"frame times and trace one file", nullptr, "", "--trace out/t.jsonl --frame-times out/./t.jsonl",
       "--frame-times out/./t.jsonl is the same file as --trace out/t.jsonl"},
      {"frame times and log one file", nullptr, "", "--log out/t.jsonl --frame-times out/t.jsonl",
       "--frame-times out/t.jsonl is the same file as --log out/t.jsonl"},
      {"shot over the frame times", nullptr, "10 shot out/t.jsonl\n", "--frame-times out/t.jsonl",
       "s.txt:1: shot out/t.jsonl is the same file as --frame-times out/t.jsonl"},
      // Nothing is written into the assets folder: a file there, a new one, or one reached
      // through a link.
      {"trace over an asset", CopyAssets, "", "--assets assets --trace assets/content/rounds.toml",
       "--trace assets/content/rounds.toml is inside the assets folder assets"},
      {"log new in the assets", CopyAssets, "", "--assets assets/ --log assets/log.txt",
       "--log assets/log.txt is inside the assets folder assets"},
      {"frame times in the assets", CopyAssets, "", "--assets assets --frame-times assets/pictures/t.txt",
       "--frame-times assets/pictures/t.txt is inside the assets folder assets"},
      {"shot over a picture", CopyAssets, "10 shot assets/pictures/quiz/check.png\n", "--assets assets",
       "s.txt:1: shot assets/pictures/quiz/check.png is inside the assets folder assets"},
      {"drawlist through a linked folder",
       [](const fs::path& d) {
         CopyAssets(d);
         fs::create_directory_symlink("assets/content", d / "c");
       },
       "10 drawlist c/d.jsonl\n", "--assets assets", "s.txt:1: drawlist c/d.jsonl is inside the assets folder assets"},
      {"store pictures in the assets", CopyAssets, "", "--assets assets --store-shots assets/shots",
       "--store-shots assets/shots is inside the assets folder assets"},
      {"specimen sheets in the assets", CopyAssets, "", "--assets assets --specimen assets",
       "--specimen assets is inside the assets folder assets"},
      // A shot after the last frame would never be taken.
      {"shot past the frames", nullptr, "10 state\n40 shot a.png\n", "",
       "s.txt:2: shot at frame 40 is never taken: the run ends after frame 30 (--frames)"},
      {"drawlist past the frames", nullptr, "31 drawlist a.jsonl\n", "",
       "s.txt:1: drawlist at frame 31 is never taken: the run ends after frame 30 (--frames)"},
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
    if (fs::exists(dir / "assets")) {  // the copy is as it was: nothing made, nothing written
      EXPECT_EQ(Read(dir / "assets" / "content" / "rounds.toml"), Read(kAssets / "content" / "rounds.toml"));
      EXPECT_EQ(Read(dir / "assets" / "pictures" / "quiz" / "check.png"), Read(kAssets / "pictures" / "quiz" / "check.png"));
      EXPECT_FALSE(fs::exists(dir / "assets" / "log.txt"));
      EXPECT_FALSE(fs::exists(dir / "assets" / "shots"));
      EXPECT_FALSE(fs::exists(dir / "assets" / "texts_en.png"));
    }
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

// A FIFO that no one reads never hangs the run: an output waits a second for its reader and is
// then refused (exit 4); the run ends by itself.
TEST_F(Hostile, AnOutputPipeThatNoOneReadsIsRefused) {
  struct Case {
    const char* name;
    const char* script;
    const char* args;
    const char* message;
  } cases[] = {
      {"trace", "", "--trace f", "trace file f: cannot write (a pipe that no one reads)"},
      {"log", "", "--log f", "log file f: cannot write (a pipe that no one reads)"},
      {"frame times", "", "--frame-times f", "--frame-times f: cannot write (a pipe that no one reads)"},
      {"shot", "5 shot f\n", "", "s.txt:1: shot: cannot write f: a pipe that no one reads"},
      {"drawlist", "5 drawlist f\n", "", "drawlist file f: cannot write (a pipe that no one reads)"},
  };
  ASSERT_EQ(mkfifo(P("f").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("s.txt", c.script);
    // A hang is killed after 20 s (137), a failure rather than a stuck test.
    const Ran r = Run(std::string("--headless --frames 10 --storage store --script s.txt ") + c.args,
                      "timeout -s KILL 20 ");
    EXPECT_EQ(r.code, 4) << r.err;
    EXPECT_EQ(r.err, std::string("vellaro: ") + c.message + "\n");
  }
}

// A wait that only a partner could end (a script FIFO no one writes to) ends with a stop signal:
// 128 + N, as at any other time, and no output is made or emptied.
TEST_F(Hostile, AStopSignalEndsAWaitForAPipe) {
  ASSERT_EQ(mkfifo(P("f").c_str(), 0600), 0);
  for (const auto& [signal, code] : {std::pair{"INT", 130}, std::pair{"HUP", 129}, std::pair{"TERM", 143}}) {
    SCOPED_TRACE(signal);
    Write("t.jsonl", "old\n");
    // Before, the handlers restarted the open: only the kill after 5 s more (137) ended it.
    const Ran r = Run("--headless --storage store --script f --trace t.jsonl --log log.txt",
                      std::string("timeout --preserve-status -k 5 -s ") + signal + " 0.5 ");
    EXPECT_EQ(r.code, code) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Read(dir / "t.jsonl"), "old\n");
    EXPECT_FALSE(fs::exists(dir / "log.txt"));
  }
}

// A stop signal while the trace's pipe is full (its reader away for half a second more): the write
// goes on once the reader is back, the run ends 130 and every line of the trace is whole.
TEST_F(Hostile, AStopSignalWhileTheTracePipeIsFullKeepsEveryLineWhole) {
  std::string states;  // a state entry every frame: the pipe is full in a few frames
  for (int f = 1; f <= 100000; ++f) states += std::to_string(f) + " state\n";
  Write("s.txt", states);
  const std::string cmd = "cd " + dir.string() + " && (timeout --preserve-status -k 10 -s INT 2 " + VELLARO_TEST_BINARY +
                          " --headless --frames 1000000000 --storage store --script s.txt --trace /dev/stdout "
                          "2>err.txt; echo $? >code.txt)"
                          " | (sleep 2.5; cat >t.jsonl)";
  ASSERT_EQ(std::system(("bash -c '" + cmd + "'").c_str()), 0);
  EXPECT_EQ(Read(dir / "code.txt"), "130\n") << Read(dir / "err.txt");
  EXPECT_EQ(Read(dir / "err.txt"), "");
  const std::string trace = Read(dir / "t.jsonl");
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), '\n');
  EXPECT_FALSE(TraceLines(P("t.jsonl")).empty());  // every line parses
}

// A run that cannot start leaves the outputs that are there as they were, and makes none.
TEST_F(Hostile, ARunThatCannotStartLeavesOutputsUntouched) {
  struct Case {
    const char* name;
    const char* prefix;
    const char* args;
    int code;
  } cases[] = {
      {"frame times cannot be opened", "", "--headless --frame-times no/t.txt", 4},
      {"frame times a pipe no one reads", "", "--headless --frame-times f", 4},
      {"no window", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ", "", 1},
      {"a missing asset", "", "--headless --assets none", 3},
  };
  ASSERT_EQ(mkfifo(P("f").c_str(), 0600), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("t.jsonl", "old trace\n");
    Write("log.txt", "old log\n");
    fs::remove(dir / "new.jsonl");
    Ran r = Run(std::string("--frames 5 --storage store --trace t.jsonl --log log.txt ") + c.args, c.prefix);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(Read(dir / "t.jsonl"), "old trace\n");
    EXPECT_EQ(Read(dir / "log.txt"), "old log\n");
    r = Run(std::string("--frames 5 --storage store --trace new.jsonl ") + c.args, c.prefix);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_FALSE(fs::exists(dir / "new.jsonl"));
  }
  // When the run starts, they are emptied and written.
  const Ran r = Run("--headless --frames 5 --storage store --trace t.jsonl --log log.txt");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(TraceLines(P("t.jsonl")).front()["frame"], 0);
}

// Leaves a Unix socket at `path` (its descriptor open until the test ends). Bound by its name
// from its folder: a socket's whole path may hold only about a hundred bytes.
void BindSocket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string name = path.filename().string();
  ASSERT_LT(name.size(), sizeof addr.sun_path);
  std::strcpy(addr.sun_path, name.c_str());
  const fs::path was = fs::current_path();
  fs::current_path(path.parent_path());
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
  fs::current_path(was);
  ASSERT_EQ(bound, 0);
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
      // Before, the open of a FIFO waited for a reader that never came.
      {"a FIFO", [](const fs::path& s) { ASSERT_EQ(mkfifo((s / "ry.dat").c_str(), 0600), 0); },
       "it is not a regular file"},
      {"a socket", [](const fs::path& s) { BindSocket(s / "ry.dat"); }, "it is not a regular file"},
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

const std::string kNoStorage =
    "vellaro: cannot find or create the user's storage folder (neither XDG_DATA_HOME nor HOME environment is set); "
    "give one with --storage DIR\n";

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
      // An empty or relative HOME is unset too: no folder at /.local/share or under the run's folder.
      {"an empty HOME", "unset XDG_DATA_HOME; HOME= ", "--headless --frames 2", 2, kNoStorage},
      {"a relative HOME", "unset XDG_DATA_HOME; HOME=rel ", "--headless --frames 2", 2, kNoStorage},
      // The roads' work folder is the run's own: a .roads of the user's is left alone.
      {"store pictures beside a folder .roads", "ulimit -f 0; ", "--store-shots mine", 4,
       "vellaro: cannot write mine/.roads.1/road.txt (File too large)\n"},
  };
  fs::create_directories(dir / "mine" / ".roads");
  Write("mine/.roads/keep.txt", "the user's\n");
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
  EXPECT_FALSE(fs::exists(dir / ".local"));
  EXPECT_EQ(Read(dir / "mine" / ".roads" / "keep.txt"), "the user's\n");
  EXPECT_FALSE(fs::exists(dir / "mine" / ".roads.1"));
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_FALSE(fs::exists(dir / "b"));
}

// A stop signal ends the specimen sheets too (before, they were all written and the run ended 0).
TEST_F(Hostile, AStopSignalEndsTheSpecimenSheets) {
  const Ran r = Run("--specimen sheets", "timeout --preserve-status -s INT 0.2 ");
  EXPECT_EQ(r.code, 130) << r.err;
  EXPECT_FALSE(fs::exists(dir / "sheets" / "texts_en.png"));  // the last of the six
}

// A shot after the frame the app ended in is said, and the run ends as failed (before: never
// taken, exit 0).
TEST_F(Hostile, AShotAfterTheAppEndedIsSaid) {
  Write("s.txt", "115 back\n120 tap 300 770\n200 shot x.png\n300 drawlist d.jsonl\n");
  const Ran r = Run("--headless --storage store --script s.txt");
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_EQ(r.err,
            "vellaro: s.txt:3: shot x.png was never taken: the app ended in frame 120\n"
            "vellaro: s.txt:4: drawlist d.jsonl was never taken: the app ended in frame 120\n");
}

}  // namespace
