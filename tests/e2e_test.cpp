// The built binary, headless, driven by scripts: exit codes, trace, screenshots, drawlists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// What a run left behind: its exit code, or -1 when it did not exit normally, and all it wrote to
// standard error.
struct Result {
  int code = -1;
  std::string err;
};

// Gives each test its own folder, named after the test, for storage, logs, scripts and traces. Two
// different tests can therefore run at once without sharing files, but two runs of the same test
// cannot.
class E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vellaro_e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An interrupted run never reaches TearDown, so its leftovers are cleared here; an old trace
    // or store could otherwise change what a test sees.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the text byte for byte, NUL bytes included, replaces a file of the same name, and
  // returns the full path ready for a command line. The stream closes before the return, so the
  // binary can read the file at once.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  // Runs the binary headless through the shell and waits for it. The arguments go in unquoted:
  // callers can pass '' for an empty argument, but a path with spaces would be split. Storage and
  // log always point into the test's folder, so tests that need another log or a window build
  // their own command.
  Result Run(const std::string& args) {
    // This file stays in the folder after the run, and a later test step uses it as an ordinary
    // file that is not a folder.
    std::string errfile = (dir / "stderr.txt").string();
    std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --storage " +
                      (dir / "store").string() + " --log " + (dir / "debug.log").string() + " " +
                      args + " 2>" + errfile;
    int status = std::system(cmd.c_str());
    Result r;
    // std::system returns a wait status, not an exit code: code 2 would read as 512 on Linux if it
    // were compared directly.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errfile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
  }
  // Uses ordered_json because the plain json type sorts its keys, and the main menu test checks
  // which key is written first. As each line must parse, this also proves that no line was cut
  // short.
  std::vector<nlohmann::ordered_json> Trace(const std::string& path) {
    std::vector<nlohmann::ordered_json> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
  }
  fs::path dir;
};

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // Zeroed first, so a missing or short file reads as size 0 and fails the caller's comparison
  // rather than giving random numbers.
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  // PNG stores integers with the high byte first. Width 600 is the bytes 00 00 02 58, so 2 * 256 +
  // 88 = 600.
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  // The 8-byte signature, the 4-byte chunk length and the 4-byte chunk type come first, which puts
  // the width at 16 and the height at 20.
  return {be(16), be(20)};
}

TEST_F(E2E, MainMenuRunWritesTraceShotAndDrawlist) {
  std::string shot = (dir / "menu.png").string(), dl = (dir / "menu.jsonl").string();
  // Starts with a comment and a blank line to show that both are skipped. The three commands share
  // frame 120, which lies after the switch to the menu at 102 and before the end at 130.
  std::string script = Write("s.txt", "# menu\n\n120 shot " + shot + "\n120 drawlist " + dl +
                                          "\n120 state\n");
  std::string trace = (dir / "t.jsonl").string();
  auto r = Run("--frames 130 --lang fr --seed 7 --trace " + trace + " --script " + script);
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = Trace(trace);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) ASSERT_EQ(l.begin().key(), "frame") << l.dump();
  EXPECT_EQ(lines[0]["frame"], 0);
  // The checks in the loop run only on lines that match, so a trace without such lines would pass
  // them all. These flags record that each kind was really seen.
  bool lang = false, sw = false, state = false, banner = false;
  for (const auto& l : lines) {
    // value() with a default lets lines that have no "call" key pass through; indexing a const
    // object by a key it lacks is not allowed.
    if (l.value("call", "") == "OsLanguage") {
      lang = true;
      EXPECT_EQ(l["result"], "fr");
    }
    if (l.contains("switch") && l["switch"] == "room_menu") {
      sw = true;
      EXPECT_EQ(l["frame"], 102);
    }
    if (l.value("call", "") == "BannerShow") banner = true;
    if (l.contains("state")) {
      state = true;
      const auto& s = l["state"];
      EXPECT_EQ(l["frame"], 120);
      EXPECT_EQ(s["screen"], "room_menu");
      EXPECT_EQ(s["app_globals"]["idioma"], "fr");
      EXPECT_EQ(s["app_globals"].size(), 8u);
      EXPECT_EQ(s["gestion_publi"]["contador_publi"], 1);
      EXPECT_TRUE(s["fade"].is_null());
      // An ASSERT, since the next check indexes the first object.
      ASSERT_GE(s["objects"].size(), 4u);
      const auto& o = s["objects"][0];
      EXPECT_EQ(o["kind"], "gestion_publi");
      for (const char* k : {"x", "y", "depth", "sprite", "xscale", "yscale", "alpha", "visible",
                            "suspended", "fields"})
        EXPECT_TRUE(o.contains(k)) << k;
    }
  }
  EXPECT_TRUE(lang && sw && state && banner);
  EXPECT_EQ(PngSize(shot), std::make_pair(600, 1080));
  std::ifstream in(dl);
  std::string line;
  // Counts the texts drawn with a gradient. Exactly one is expected, so both a missing title and
  // one drawn twice with its gradient fail.
  int faces = 0;
  while (std::getline(in, line)) {
    auto j = nlohmann::json::parse(line);
    if (j["op"] == "text" && j.contains("gradient")) {
      ++faces;
      EXPECT_EQ(j["text"], "Vellaro");
      EXPECT_EQ(j["font"], "fnt_chuli");
      EXPECT_EQ(j["gradient"][1], nlohmann::json::array({170, 13, 73}));
      EXPECT_EQ(j["halign"], "center");
      EXPECT_EQ(j["valign"], "middle");
    }
  }
  EXPECT_EQ(faces, 1);
}

TEST_F(E2E, ExitButtonEndsTheRunWithCodeZero) {
  std::string trace = (dir / "t.jsonl").string();
  // Back at 115 opens the exit dialog, and the tap at 120 presses its button.
  std::string script = Write("s.txt", "115 back\n120 tap 300 770\n");
  auto r = Run("--frames 500 --trace " + trace + " --script " + script);
  EXPECT_EQ(r.code, 0) << r.err;
  auto lines = Trace(trace);
  ASSERT_FALSE(lines.empty());
  // The limit was 500 frames, so a last line at 120 shows that the tap ended the run and not the
  // frame count.
  EXPECT_EQ(lines.back()["frame"], 120);
  bool restart = false, end = false;
  for (const auto& l : lines) {
    if (l.value("call", "") == "RestartApp") restart = true;
    // EndApp counts only if RestartApp was already seen, so the flag checks the order of the two
    // calls as well as their presence.
    if (l.value("call", "") == "EndApp") end = restart;
  }
  EXPECT_TRUE(end);
}

TEST_F(E2E, BadInputGetsOneMessageNamingItAndCodeTwo) {
  struct Case {
    std::string script;
    std::string args;
    std::string fragment;
  } cases[] = {
      {"10 jump 3 4\n", "", "s.txt:1: unknown command"},
      {"# ok\n12 tap 3\n", "", "s.txt:2:"},
      {"x tap 1 2\n", "", "s.txt:1:"},
      {"5 notify {bad\n", "", "s.txt:1: notify"},
      {"5 ads {\"mode\":\"sometimes\"}\n", "", "s.txt:1: ads:"},
      {"3 shot /nonexistent-folder/x.png\n", "", "s.txt:1: shot: folder /nonexistent-folder"},
      {"", "--frames -4", "--frames"},
      {"", "--bogus", "bogus"},
  };
  for (const auto& c : cases) {
    std::string script = Write("s.txt", c.script);
    // The case's arguments come last, so "--frames -4" follows a valid "--frames 5" and must still
    // be refused.
    auto r = Run("--frames 5 --script " + script + " " + c.args);
    EXPECT_EQ(r.code, 2) << c.script << c.args << "\n" << r.err;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
  }
  auto r = Run("--frames 5 --script " + (dir / "missing.txt").string());
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("missing.txt"), std::string::npos) << r.err;
  std::string ads = Write("ads.json", "{\"delay\": \"soon\"}");
  r = Run("--frames 5 --ads " + ads);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("ads.json"), std::string::npos) << r.err;
}

TEST_F(E2E, MissingOrCorruptAssetsStopTheAppWithCodeThree) {
  fs::path assets = dir / "assets";
  // Works on a copy, because the steps below delete and overwrite assets. Each one is put back
  // before the next is broken, so every message can only come from the new fault.
  fs::copy(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "pictures/quiz/check.png");
  auto r = Run("--frames 2 --assets " + assets.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("check"), std::string::npos) << r.err;

  // Needs no overwrite option, as the file was removed above. The next picture still exists as
  // junk, so its copy must overwrite.
  fs::copy_file(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/pictures/quiz/check.png", assets / "pictures/quiz/check.png");
  std::ofstream(assets / "pictures/decor/minicorazon.png", std::ios::trunc) << "not a png";
  r = Run("--frames 2 --assets " + assets.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("minicorazon"), std::string::npos) << r.err;

  fs::copy_file(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/pictures/decor/minicorazon.png",
                assets / "pictures/decor/minicorazon.png", fs::copy_options::overwrite_existing);
  std::ofstream(assets / "content" / "tests_it.toml", std::ios::trunc)
      << "[test1]\ninstructions = \"x\"\n";
  r = Run("--frames 2 --assets " + assets.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("tests_it.toml:1: test1"), std::string::npos) << r.err;
}

TEST_F(E2E, SpecimenWritesSixSheets) {
  auto out = dir / "sheets";
  // Built by hand because Run adds --headless, storage and log options, while here --specimen has
  // to work alone.
  std::string cmd = std::string(VELLARO_TEST_BINARY) + " --specimen " + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* code : {"es", "tr", "fr", "it", "pt", "en"}) {
    auto p = out / ("texts_" + std::string(code) + ".png");
    ASSERT_TRUE(fs::exists(p)) << p;
    // Only the width is fixed; the height is left free.
    EXPECT_EQ(PngSize(p).first, 600);
  }
  // /dev/full is a device and not a folder, so nothing can be created below it, whatever rights
  // the user has. This gives a dependable write failure.
  const std::string unwritable = std::string(VELLARO_TEST_BINARY) + " --specimen /dev/full/sheets 2>/dev/null";
  const int status = std::system(unwritable.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
}

// Quiet by default: nothing on standard output or error unless asked for or something is
// wrong; the debug log (with the device id) goes to --log, to standard error with --verbose.
TEST_F(E2E, ARunPrintsNothingUnlessAskedFor) {
  const std::string id = "0123456789ABCDEF0123456789ABCDEF";
  const std::string log = (dir / "debug.log").string(), sheets = (dir / "sheets").string();
  // A window too (no sound card here: the dummy sound driver keeps the sound library's own
  // complaints out of what is checked).
  const std::string window =
      "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ";
  // One way to start the binary, with what must then appear in each of the three places: standard
  // output, standard error and the log file.
  struct Case {
    std::string env, args;
    bool log_on_stderr, log_in_file;
    std::string out;  // standard output, whole
  };
  const Case cases[] = {
      {"", "--headless --frames 20", false, false, ""},
      {window, "--frames 20", false, false, ""},
      {"", "--headless --frames 20 --verbose", true, false, ""},
      {"", "--headless --frames 20 --log " + log, false, true, ""},
      {"", "--headless --frames 20 --log " + log + " --verbose", true, true, ""},
      {"", "--specimen " + sheets, false, false,
       "vellaro: 6 specimen sheets in " + sheets +
           ": texts_es.png, texts_tr.png, texts_fr.png, texts_it.png, texts_pt.png, texts_en.png\n"},
  };
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  };
  for (const Case& c : cases) {
    // The log path is the same for every case, so an old file would make the existence check below
    // pass or fail for the wrong run.
    fs::remove(log);
    const std::string cmd = c.env + VELLARO_TEST_BINARY + " --storage " + (dir / "store").string() +
                            " --device-id " + id + " " + c.args + " >" + (dir / "out.txt").string() + " 2>" +
                            (dir / "err.txt").string();
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.args << "\n" << read(dir / "err.txt");
    const std::string out = read(dir / "out.txt"), err = read(dir / "err.txt");
    // Compares the whole output, not a part of it, so one stray line from the app or a library
    // fails the test.
    EXPECT_EQ(out, c.out) << c.args;
    const std::string lines = "Iniciamos publicidad\nEl id de telefono es: " + id + "\n";
    // The same two lines are expected on standard error with --verbose and in the file with --log.
    // With both options they go to both places, and with neither they appear nowhere.
    EXPECT_EQ(err, c.log_on_stderr ? lines : "") << c.args;
    EXPECT_EQ(fs::exists(log), c.log_in_file) << c.args;
    if (!c.log_in_file) continue;
    EXPECT_EQ(read(log), lines) << c.args;
  }
}

// Covers zero, a sign, a fraction, trailing letters and values just past the limits.
// 9223372036854775808 is 2^63, one more than a signed 64-bit number holds, and
// 18446744073709551616 is 2^64. The message must quote the text as typed, so a wrapped or clamped
// value would be noticed.
TEST_F(E2E, EveryNumberIsStrictAndItsRangeIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"--frames 0", "--frames: expected a whole number from 1 to 1000000000, got \"0\""},
      {"--frames 9223372036854775808", "from 1 to 1000000000, got \"9223372036854775808\""},
      {"--frames 99999999999999999999999", "got \"99999999999999999999999\""},
      {"--frames 1000000001", "got \"1000000001\""},
      {"--frames 5x", "got \"5x\""},
      {"--seed -1", "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
      {"--seed 18446744073709551616", "got \"18446744073709551616\""},
      {"--seed 1.5", "got \"1.5\""},
  };
  for (const auto& [args, fragment] : cases) {
    auto r = Run(args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
    EXPECT_NE(r.err.find(fragment), std::string::npos) << args << "\n" << r.err;
  }
  // 2^64 - 1 is the largest seed allowed, so the upper limit itself has to be accepted.
  auto r = Run("--frames 2 --seed 18446744073709551615");
  EXPECT_EQ(r.code, 0) << r.err;
}

TEST_F(E2E, InputFilesAreCappedCheckedAndNamed) {
  // 7000 brackets inside one object make 7001 levels against a limit of 64. The text is only about
  // 14 kB, far below the 4 MiB cap, so it is refused for its depth and not its size.
  const std::string deep = "{\"a\":" + std::string(7000, '[') + std::string(7000, ']') + "}";
  // The explicit length keeps what follows the NUL. Built from the bare literal, the string would
  // stop there and be valid JSON, and nothing would be refused.
  const std::string nul_ads = Write("nul.json", std::string("{\"delay\":5}\0 junk {{{", 22));
  // /dev/zero and /dev/urandom never end, so the run can only finish if reading stops at the cap.
  // Two quotes in the arguments reach the binary as an empty file name, because the shell removes
  // them.
  const std::pair<std::string, std::string> cases[] = {
      {"--script /dev/zero", "/dev/zero: larger than 4 MiB, refused"},
      {"--ads /dev/urandom", "/dev/urandom: larger than 4 MiB, refused"},
      {"--script " + dir.string(), dir.string() + ": is a directory"},
      {"--ads " + dir.string(), dir.string() + ": is a directory"},
      {"--script ''", "--script: no file given"},
      {"--ads ''", "--ads: no file given"},
      {"--ads " + nul_ads, "nul.json: ads settings are not valid JSON: NUL byte"},
      {"--ads " + Write("deep.json", deep), "deep.json: ads settings are not valid JSON: JSON nested deeper than 64"},
      {"--script " + Write("n.txt", "5 notify " + deep + "\n"), "n.txt:1: notify: bad JSON (JSON nested deeper than 64"},
      {"--script " + Write("a.txt", "5 ads " + deep + "\n"), "a.txt:1: ads: bad JSON (JSON nested deeper than 64"},
      {"--script " + Write("z.txt", std::string("5 notify {}\0 {{{\n", 17)), "z.txt:1: NUL byte"},
  };
  for (const auto& [args, fragment] : cases) {
    auto r = Run("--frames 3 " + args);
    EXPECT_EQ(r.code, 2) << args << "\n" << r.err;
    EXPECT_NE(r.err.find(fragment), std::string::npos) << args << "\n" << r.err;
    // One newline in all means a single message line, with no second complaint about the same
    // fault.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

TEST_F(E2E, CrOnlyScriptIsReadLineByLine) {
  const std::string shot = (dir / "a.png").string(), trace = (dir / "t.jsonl").string();
  // Carriage returns are the only line ends. Read as one line, the leading "# cr" would turn the
  // whole script into a comment and no picture would be written. No --frames is given, so the run
  // has to end by itself after the script's last command.
  auto r = Run("--trace " + trace + " --script " + Write("s.txt", "# cr\r2 shot " + shot + "\r3 state\r"));
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::exists(shot));
  auto lines = Trace(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().contains("state")) << lines.back().dump();
  r = Run("--script " + Write("bad.txt", "1 back\r2 jump\r"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("bad.txt:2: unknown command \"jump\""), std::string::npos) << r.err;
  // The carriage return must not be carried into the message, where a terminal would jump back and
  // write over the line.
  EXPECT_EQ(r.err.find('\r'), std::string::npos);
}

TEST_F(E2E, LostOutputEndsWithCodeFour) {
  // /dev/full opens normally but every write fails for lack of space, so this tests failed writes
  // rather than failed opening.
  auto r = Run("--frames 3 --trace /dev/full");
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_NE(r.err.find("trace file /dev/full: cannot write (No space left on device)"), std::string::npos) << r.err;
  r = Run("--frames 3 --script " + Write("s.txt", "2 shot /dev/full\n"));
  EXPECT_EQ(r.code, 4) << r.err;
  EXPECT_NE(r.err.find("s.txt:1: shot"), std::string::npos) << r.err;
  // Run passes a --log of its own, so this command is written out. The folder "no" is never
  // created, which makes opening the log fail.
  const std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --frames 3 --storage " +
                          (dir / "store").string() + " --log " + (dir / "no" / "log.txt").string() +
                          " 2>" + (dir / "err.txt").string();
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 4) << status;
  std::ifstream err(dir / "err.txt");
  std::string line;
  std::getline(err, line);
  EXPECT_NE(line.find("log.txt: cannot write (No such file or directory)"), std::string::npos) << line;
  r = Run("--frames 3 --trace " + (dir / "no" / "t.jsonl").string());
  EXPECT_EQ(r.code, 4) << r.err;
}

TEST_F(E2E, ARunThatCannotStartLeavesNoTrace) {
  const fs::path trace = dir / "t.jsonl";
  // An ordinary file stands where a folder is needed, so the storage folder below it cannot be
  // created, even by root.
  std::ofstream(dir / "file") << "x";
  auto r = Run("--frames 3 --trace " + trace.string() + " --storage " + (dir / "file" / "store").string());
  EXPECT_EQ(r.code, 2) << r.err;
  // --trace comes before the bad --storage on the command line, yet no trace may be left: the file
  // must not be created before the storage is known to work.
  EXPECT_FALSE(fs::exists(trace));
}

TEST_F(E2E, SignalsEndTheRunWith128PlusTheSignalAfterFlushing) {
  // Early (during start-up) and late (in the frame loop), every stop signal alike.
  const struct {
    const char* signal;
    const char* after;
    int code;
  } cases[] = {{"TERM", "0.15", 143}, {"INT", "0.15", 130}, {"TERM", "1.5", 143},
               // A closed terminal, a kill -PIPE, a user signal and an alarm end it alike.
               {"HUP", "1.5", 129},  {"PIPE", "1.5", 141}, {"USR1", "1.5", 138},
               {"ALRM", "1.5", 142},
               // Ctrl-\\ too: before, it dumped core with the trace cut mid-line.
               {"QUIT", "1.5", 131}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " after " + c.after);
    const fs::path trace = dir / "t.jsonl";
    // Removes the previous case's trace, so the lines read below belong to this run.
    fs::remove(trace);
    // Without --preserve-status, timeout would return 124 for every case. It also gives 128 plus
    // the signal for a process the signal killed outright, so the code alone does not show an
    // orderly end; the whole trace lines do. The huge frame count keeps the run from finishing
    // before the signal.
    const std::string cmd = std::string("timeout --preserve-status -s ") + c.signal + " " + c.after + " " +
                            VELLARO_TEST_BINARY + " --headless --frames 1000000000 --storage " +
                            (dir / "store").string() + " --trace " + trace.string() + " 2>/dev/null";
    const int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    auto lines = Trace(trace.string());  // every line whole
    // Holds for the early signal too: after 0.15 s, the line for frame 0 must still reach the
    // file.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]["frame"], 0);
  }
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, no reflection, starting at 0).
std::uint32_t OggCrc(const std::string& page) {
  std::uint32_t crc = 0;
  for (unsigned char c : page) {
    // The byte enters at the top of the register, because this CRC works from the highest bit
    // down.
    crc ^= std::uint32_t(c) << 24;
    // Each step shifts one bit out at the top and applies the polynomial only if that bit was 1.
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Writes a minute of Ogg Vorbis at `path` whose last page says the stream ends after one second.
void LyingSound(const fs::path& path) {
  // Needs sox on the PATH. ASSERT macros can only be used in functions that return void, and a
  // failure here returns to the calling test without stopping it.
  ASSERT_EQ(std::system(("sox -n -r 8000 -c 1 " + path.string() + " synth 60 sine 440").c_str()), 0);
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  // Every Ogg page starts with "OggS", so the last match is taken as the start of the final page,
  // the one that states the stream's length.
  const std::size_t at = bytes.rfind("OggS");
  ASSERT_NE(at, std::string::npos);
  const std::uint64_t one_second = 8000;
  // The page's end position is a 64-bit sample count at offset 6, low byte first. At 8000 samples
  // a second, one second is 0x1F40, written as 40 1F and six zeros, in place of about 480000.
  for (int i = 0; i < 8; ++i) bytes[at + 6 + i] = static_cast<char>((one_second >> (8 * i)) & 0xFF);
  // The checksum at offset 22 is computed with its own four bytes as zero, so they are cleared
  // before OggCrc runs. With a wrong checksum the decoder would reject the page, and the false
  // length would not be tested.
  for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = 0;
  // The last page runs to the end of the file, so the rest of the bytes is exactly that page.
  const std::uint32_t crc = OggCrc(bytes.substr(at));
  for (int i = 0; i < 4; ++i) bytes[at + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(E2E, BrokenAssetsGiveCodeThreeAndOneLineNamingThem) {
  const fs::path src = fs::path(VELLARO_TEST_SOURCE_DIR) / "assets";
  const fs::path assets = dir / "assets";
  fs::copy(src, assets, fs::copy_options::recursive);
  auto put = [&](const std::string& rel, const std::string& text) {
    std::ofstream(assets / rel, std::ios::binary | std::ios::trunc) << text;
  };
  // Added text joins the last table of the file. In rounds.toml that is test4, so a line appended
  // there becomes its round 11.
  auto append = [&](const std::string& rel, const std::string& text) {
    std::ofstream(assets / rel, std::ios::binary | std::ios::app) << text;
  };
  // Each case does one kind of damage to a fresh copy of the assets and gives the words the
  // message must hold. The paths in those words are built from the copy's folder, so they also
  // check that the full name is printed.
  const struct {
    const char* what;
    // Kept as a function because the damage has to wait for its turn: done while the table is
    // built, all the faults would be there at once.
    std::function<void()> breakit;
    std::string fragment;
  } cases[] = {
      {"font cut in half",
       [&] { fs::resize_file(assets / "fonts/fnt_texto.ttf", fs::file_size(src / "fonts/fnt_texto.ttf") / 2); },
       "font " + (assets / "fonts/fnt_texto.ttf").string() + ": table"},
      {"sound missing", [&] { fs::remove(assets / "sound/snd_portada_intro.ogg"); },
       "missing sound " + (assets / "sound/snd_portada_intro.ogg").string()},
      {"sound empty", [&] { put("sound/snd_portada_intro.ogg", ""); }, "snd_portada_intro.ogg is empty"},
      {"sound junk", [&] { put("sound/snd_portada_intro.ogg", "OggS but not really a sound at all"); },
       "snd_portada_intro.ogg: not Ogg Vorbis data"},
      {"picture in two folders",
       [&] { fs::copy_file(assets / "pictures/quiz/check.png", assets / "pictures/decor/check.png"); },
       "two assets named check: " + (assets / "pictures/decor/check.png").string() + " and " +
           (assets / "pictures/quiz/check.png").string()},
      {"extra round", [&] { append("content/rounds.toml", "11 = [[41, 1], [42, 2], [43, 3], [44, 4]]\n"); },
       "rounds.toml:51: test4 has no round 11 (rounds are 1 to 10)"},
      {"extra test", [&] { append("content/tests_en.toml", "\n[test5]\ninstructions = \"x\"\n"); },
       "tests_en.toml:", },
      {"interface syntax error", [&] { append("content/interface_texts.toml", "\n[txt_new\n"); }, "interface_texts.toml:"},
      {"interface wrong type",
       [&] { append("content/interface_texts.toml", "\n[txt_extra]\nes = 1\n"); },
       "interface_texts.toml:"},
      {"interface file is a folder",
       [&] {
         // create_directory does not replace a file, so the file has to go before a folder can
         // take its name.
         fs::remove(assets / "content/interface_texts.toml");
         fs::create_directory(assets / "content/interface_texts.toml");
       },
       "interface_texts.toml: is a directory"},
      {"test content missing", [&] { fs::remove(assets / "content/tests_it.toml"); },
       "tests_it.toml: cannot read (No such file or directory)"},
      // Named in the folder it belongs in.
      {"picture missing from a subfolder", [&] { fs::remove(assets / "pictures/quiz/test2/spr_test2_img5.png"); },
       "missing picture " + (assets / "pictures/quiz/test2/spr_test2_img5.png").string()},
      // Files far larger than any the app ships are refused by their size, before they are read.
      {"picture of 1 GB", [&] { fs::resize_file(assets / "pictures/quiz/check.png", 1u << 30); },
       "cannot read picture " + (assets / "pictures/quiz/check.png").string() +
           ": 1073741824 bytes, more than a picture file may hold (16 MiB)"},
      {"font of 300 MB", [&] { fs::resize_file(assets / "fonts/fnt_titulo.ttf", 300u << 20); },
       "font " + (assets / "fonts/fnt_titulo.ttf").string() + ": 314572800 bytes, more than a font file may hold (16 MiB)"},
      {"sound of 100 MB", [&] { fs::resize_file(assets / "sound/snd_portada_intro.ogg", 100u << 20); },
       "sound " + (assets / "sound/snd_portada_intro.ogg").string() +
           ": 104857600 bytes, more than a sound file may hold (4 MiB)"},
      // A minute of sound whose last page claims one second: decoding stops past 20 s.
      {"sound whose length lies", [&] { LyingSound(assets / "sound/snd_portada_intro.ogg"); },
       "sound " + (assets / "sound/snd_portada_intro.ogg").string() +
           " holds more than 20 s of sound, far longer than any screen plays it"},
  };
  // stderr.txt is an ordinary file, which the shell creates for Run's redirection before the
  // binary starts, so it is there to be refused as an assets folder.
  for (const auto& [folder, problem] : {std::pair{dir / "none", "does not exist"},
                                        std::pair{dir / "stderr.txt", "is not a folder"}}) {
    auto r = Run("--frames 2 --assets " + folder.string());
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find("assets folder " + folder.string() + ": " + problem), std::string::npos) << r.err;
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakit();
    // A trailing slash on --assets gives no "//" in the names.
    auto r = Run("--frames 2 --assets " + assets.string() + "/");
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    // Exactly one line, even where one damaged file could give rise to several complaints.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.find("//"), std::string::npos) << r.err;
    // Deletes the whole copy rather than repairing it, since some cases add files or put a folder
    // in a file's place. Otherwise a later case could report an earlier fault.
    fs::remove_all(assets);
    fs::copy(src, assets, fs::copy_options::recursive);
  }
}

// The content is read beside the first frame, which draws none of it: a fault in it ends the
// run once that frame is played, a one-frame run too, and before the second frame.
TEST_F(E2E, BadContentEndsTheRunAfterTheFirstFrame) {
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(VELLARO_TEST_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  std::ofstream(assets / "content/rounds.toml", std::ios::app) << "11 = [[41, 1], [42, 2], [43, 3], [44, 4]]\n";
  // The state at frame 2 is there to catch a run that goes on too long: if the second frame were
  // played, it would show up in the trace.
  const std::string script = Write("s.txt", "1 state\n2 state\n");
  for (const char* frames : {"1", "5"}) {
    SCOPED_TRACE(frames);
    const std::string trace = (dir / "t.jsonl").string();
    auto r = Run(std::string("--frames ") + frames + " --trace " + trace + " --script " + script + " --assets " +
                 assets.string());
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_NE(r.err.find("rounds.toml:51: test4 has no round 11"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    std::vector<long> states;
    for (const auto& l : Trace(trace))
      if (l.contains("state")) states.push_back(l["frame"]);
    // Frame 1 must be there and frame 2 must not, with a limit of one frame and with a limit of
    // five.
    EXPECT_EQ(states, std::vector<long>{1});
  }
}

TEST_F(E2E, WindowWithoutADisplayExitsOneWithTheHint) {
  // Leaves out --headless, which Run would add, so the binary tries to open a window.
  const std::string base = std::string(VELLARO_TEST_BINARY) + " --frames 3 --storage " +
                           (dir / "store").string() + " 2>" + (dir / "err.txt").string();
  // SDL_VIDEODRIVER is unset too: a driver chosen in the tester's own environment could open a
  // window without a display, and the run would not fail.
  int status = std::system(("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + base).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(dir / "err.txt");
  std::stringstream err;
  err << in.rdbuf();
  EXPECT_NE(err.str().find("no display"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("--headless"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("xvfb-run"), std::string::npos) << err.str();
  // Asked for by name, the offscreen driver is used (with the software renderer: Mesa's EGL leaks
  // at shutdown, which a leak-checked run would count).
  status = std::system(
      ("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software " + base).c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(E2E, HelpShowsExamplesKeysExitCodesAndScriptCommands) {
  const std::string out = (dir / "help.txt").string();
  ASSERT_EQ(std::system((std::string(VELLARO_TEST_BINARY) + " --help >" + out).c_str()), 0);
  std::ifstream in(out);
  std::stringstream help;
  help << in.rdbuf();
  for (const char* piece : {"Examples:", "--headless --frames", "Escape or Backspace", "F11", "Exit codes:",
                            "128+N", "tap X Y", "notify JSON", "ui consent|decline|close", "--script FILE",
                            "--storage DIR", "--trace FILE", "--version"})
    EXPECT_NE(help.str().find(piece), std::string::npos) << piece;
  // The capitals TEXT may not appear anywhere in the help, so a new placeholder or heading with
  // that word fails here.
  EXPECT_EQ(help.str().find("TEXT"), std::string::npos) << help.str();
  ASSERT_EQ(std::system((std::string(VELLARO_TEST_BINARY) + " --version >" + out).c_str()), 0);
  std::ifstream v(out);
  std::string line;
  std::getline(v, line);
  // rfind from position 0 can only match at the start, so this checks the prefix and leaves the
  // version number free.
  EXPECT_EQ(line.rfind("vellaro ", 0), 0u) << line;
}

}  // namespace

TEST_F(E2E, FrameTimesWriteOneLinePerFrameWithScreenWorkAndMemcpy) {
  const fs::path times = dir / "times.txt";
  // Back at 115 opens the exit dialog so that a later frame has it on screen. The picture at 119
  // adds a capture to the timed run.
  auto r = Run("--frames 120 --frame-times " + times.string() + " --script " +
               Write("s.txt", "115 back\n119 shot " + (dir / "s.png").string() + "\n"));
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(times);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line[0], '#');
  // Frames are numbered from 1 here. The counter goes up after each comparison, so a skipped or
  // repeated frame fails, and 120 lines leave it at 121.
  long expect = 1;
  std::map<long, std::string> screen;
  while (std::getline(in, line)) {
    std::istringstream ls(line);
    long frame = 0;
    std::string name;
    // Each line must give all four fields. The times start at -1, so only values really read from
    // the line can pass the checks above zero.
    double work = -1, copy = -1;
    ASSERT_TRUE(ls >> frame >> name >> work >> copy) << line;
    EXPECT_EQ(frame, expect++);
    EXPECT_GT(work, 0) << line;
    EXPECT_GT(copy, 0) << line;
    screen[frame] = name;
  }
  EXPECT_EQ(expect, 121);
  EXPECT_EQ(screen[1], "room_portada");
  // Two frames after the switch to the menu at 102, the fade is still running and is added to the
  // screen's name.
  EXPECT_EQ(screen[104], "room_menu+fade");
  EXPECT_EQ(screen[118], "room_menu+exit_dialog");
  // Without --headless there is nothing honest to time against: refused.
  const std::string cmd = std::string(VELLARO_TEST_BINARY) + " --frame-times " + times.string() +
                          " 2>/dev/null";
  const int status = std::system(cmd.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  // The folder does not exist, so the times file cannot be opened; this counts as lost output,
  // code 4, and not as bad input.
  EXPECT_EQ(Run("--frames 2 --frame-times " + (dir / "no" / "t.txt").string()).code, 4);
}
