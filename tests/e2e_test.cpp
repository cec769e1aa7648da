// The built binary, headless, driven by scripts: exit codes, trace, screenshots, drawlists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct Result {
  int code = -1;
  std::string err;
};

class E2E : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vellaro_e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  Result Run(const std::string& args) {
    std::string errfile = (dir / "stderr.txt").string();
    std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --storage " +
                      (dir / "store").string() + " --log " + (dir / "debug.log").string() + " " +
                      args + " 2>" + errfile;
    int status = std::system(cmd.c_str());
    Result r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errfile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
  }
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
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  auto be = [&](int o) { return (h[o] << 24) | (h[o + 1] << 16) | (h[o + 2] << 8) | h[o + 3]; };
  return {be(16), be(20)};
}

TEST_F(E2E, MainMenuRunWritesTraceShotAndDrawlist) {
  std::string shot = (dir / "menu.png").string(), dl = (dir / "menu.jsonl").string();
  std::string script = Write("s.txt", "# menu\n\n120 shot " + shot + "\n120 drawlist " + dl +
                                          "\n120 state\n");
  std::string trace = (dir / "t.jsonl").string();
  auto r = Run("--frames 130 --lang fr --seed 7 --trace " + trace + " --script " + script);
  ASSERT_EQ(r.code, 0) << r.err;
  auto lines = Trace(trace);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) ASSERT_EQ(l.begin().key(), "frame") << l.dump();
  EXPECT_EQ(lines[0]["frame"], 0);
  bool lang = false, sw = false, state = false, banner = false;
  for (const auto& l : lines) {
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
  std::string script = Write("s.txt", "115 back\n120 tap 300 770\n");
  auto r = Run("--frames 500 --trace " + trace + " --script " + script);
  EXPECT_EQ(r.code, 0) << r.err;
  auto lines = Trace(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back()["frame"], 120);
  bool restart = false, end = false;
  for (const auto& l : lines) {
    if (l.value("call", "") == "RestartApp") restart = true;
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
  fs::copy(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "check.png");
  auto r = Run("--frames 2 --assets " + assets.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("check"), std::string::npos) << r.err;

  fs::copy_file(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/check.png", assets / "check.png");
  std::ofstream(assets / "minicorazon.png", std::ios::trunc) << "not a png";
  r = Run("--frames 2 --assets " + assets.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("minicorazon"), std::string::npos) << r.err;

  fs::copy_file(std::string(VELLARO_TEST_SOURCE_DIR) + "/assets/minicorazon.png",
                assets / "minicorazon.png", fs::copy_options::overwrite_existing);
  std::ofstream(assets / "content" / "tests_it.toml", std::ios::trunc)
      << "[test1]\ninstructions = \"x\"\n";
  r = Run("--frames 2 --assets " + assets.string());
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("tests_it.toml:1: test1"), std::string::npos) << r.err;
}

TEST_F(E2E, SpecimenWritesSixSheets) {
  auto out = dir / "sheets";
  std::string cmd = std::string(VELLARO_TEST_BINARY) + " --specimen " + out.string();
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  for (const char* code : {"es", "tr", "fr", "it", "pt", "en"}) {
    auto p = out / ("texts_" + std::string(code) + ".png");
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(PngSize(p).first, 600);
  }
}

}  // namespace
