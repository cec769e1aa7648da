// The drawlist recorder: exact records per operation, and only for the frame it was armed for.
#include "platform/trace/drawlist_canvas.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using namespace vellaro;
using vellaro::trace::DrawlistCanvas;

// The real canvas stand-in: notes which operations reached it.
class CountingCanvas : public Canvas {
 public:
  // Filled in call order. Sprites and texts carry their name or content, so a test can tell which
  // one arrived; the shapes leave only their kind.
  std::vector<std::string> ops;
  void Sprite(const std::string& name, double, double, double, double, double) override {
    ops.push_back("sprite " + name);
  }
  void Text(const TextDraw& t) override { ops.push_back("text " + t.text); }
  void Line(double, double, double, double, double, Color, double) override {
    ops.push_back("line");
  }
  void Rect(double, double, double, double, Color, double) override { ops.push_back("rect"); }
  void RoundRect(double, double, double, double, double, double, Color, double) override {
    ops.push_back("roundrect");
  }
};

// Gives each test an empty directory of its own, named after the test so that two tests of this
// fixture do not share files, and a recorder already wrapped round the counting canvas.
class DrawlistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("vellaro_drawlist_") + info->name());
    // Clears what an interrupted run may have left behind; the test that expects an empty
    // directory depends on it.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Opened as binary so the bytes come back unconverted. getline drops each "\n" and adds no empty
  // entry for a final one, so the size of the result is the number of records.
  static std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  fs::path dir_;
  CountingCanvas inner_;
  // Declared after inner_, which it is built from: members are constructed in this order and
  // destroyed in reverse.
  DrawlistCanvas canvas_{inner_};
};

// The shortest text record: equal scales, no turn and no gradient, so yscale, angle and gradient
// are left out of it.
TextDraw PlainText() {
  TextDraw t;
  t.text = "Hola";
  t.font = "fnt_texto";
  t.x = 300;
  t.y = 540;
  t.xscale = t.yscale = 0.5;
  t.color = kThemeCrimson;
  t.alpha = 0.75;
  return t;
}

TEST_F(DrawlistTest, EachOperationHasItsExactRecord) {
  TextDraw styled = PlainText();
  // Differs from the xscale of 0.5, which is what brings "yscale" into the record.
  styled.yscale = 0.25;
  styled.angle = -12.5;
  styled.halign = HAlign::left;
  styled.valign = VAlign::top;
  styled.gradient = std::make_pair(Color{255, 0, 0}, Color{0, 0, 255});

  struct Case {
    const char* label;
    std::function<void(Canvas&)> draw;
    const char* record;
  };
  // The records are compared as whole strings, so key order and number form count too: coordinates
  // are written as 300.0, colour channels as plain integers.
  const std::vector<Case> cases = {
      {"text", [](Canvas& c) { c.Text(PlainText()); },
       R"({"op":"text","text":"Hola","font":"fnt_texto","x":300.0,"y":540.0,"scale":0.5,)"
       R"("color":[170,13,73],"alpha":0.75,"halign":"center","valign":"middle"})"},
      {"text with yscale, angle and gradient", [&](Canvas& c) { c.Text(styled); },
       R"({"op":"text","text":"Hola","font":"fnt_texto","x":300.0,"y":540.0,"scale":0.5,)"
       R"("yscale":0.25,"angle":-12.5,"color":[170,13,73],"alpha":0.75,"halign":"left",)"
       R"("valign":"top","gradient":[[255,0,0],[0,0,255]]})"},
      {"sprite", [](Canvas& c) { c.Sprite("spr_termo_2", 300, 650.5, 1.5, 2, 0.5); },
       R"({"op":"sprite","sprite":"spr_termo_2","x":300.0,"y":650.5,"xscale":1.5,)"
       R"("yscale":2.0,"alpha":0.5})"},
      {"line", [](Canvas& c) { c.Line(10, 20, 30.5, 40, 3, kBlack, 1); },
       R"({"op":"line","x1":10.0,"y1":20.0,"x2":30.5,"y2":40.0,"width":3.0,)"
       R"("color":[0,0,0],"alpha":1.0})"},
      {"rect", [](Canvas& c) { c.Rect(0, 0, 600, 1080, kGrey, 0.25); },
       R"({"op":"rect","x1":0.0,"y1":0.0,"x2":600.0,"y2":1080.0,"color":[128,128,128],)"
       R"("alpha":0.25})"},
      {"roundrect", [](Canvas& c) { c.RoundRect(50, 60, 550, 900, 20, 16, kWhite, 0.9); },
       R"({"op":"roundrect","x1":50.0,"y1":60.0,"x2":550.0,"y2":900.0,"rx":20.0,"ry":16.0,)"
       R"("color":[255,255,255],"alpha":0.9})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = Path("frame.jsonl");
    // Every case arms the same path and then expects a single line, so a flush has to replace the
    // file and not append to it.
    canvas_.Arm(path);
    c.draw(canvas_);
    std::string error;
    ASSERT_TRUE(canvas_.Flush(&error)) << error;
    EXPECT_EQ(Lines(path), std::vector<std::string>{c.record});
  }
  // One operation per case reached the inner canvas: recording neither swallows a draw nor repeats
  // it.
  EXPECT_EQ(inner_.ops.size(), cases.size());
}

TEST_F(DrawlistTest, RecordsOnlyBetweenArmAndFlushAndForwardsEverything) {
  const std::string first = Path("first.jsonl");
  const std::string second = Path("second.jsonl");
  // Nothing is armed yet, so this is forwarded but must not turn up in the first file.
  canvas_.Sprite("before", 0, 0, 1, 1, 1);
  canvas_.Arm(first);
  canvas_.Sprite("armed", 0, 0, 1, 1, 1);
  canvas_.Rect(0, 0, 1, 1, kBlack, 1);
  ASSERT_TRUE(canvas_.Flush());
  EXPECT_FALSE(canvas_.armed());
  // The flush above ended the recording, so this belongs to neither file.
  canvas_.Sprite("after", 0, 0, 1, 1, 1);
  canvas_.Arm(second);
  canvas_.Sprite("later", 0, 0, 1, 1, 1);
  ASSERT_TRUE(canvas_.Flush());

  const auto a = Lines(first);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(a[0])["sprite"], "armed");
  EXPECT_EQ(nlohmann::json::parse(a[1])["op"], "rect");
  const auto b = Lines(second);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(b[0])["sprite"], "later");
  EXPECT_EQ(inner_.ops, (std::vector<std::string>{"sprite before", "sprite armed", "rect",
                                                   "sprite after", "sprite later"}));
}

TEST_F(DrawlistTest, TwoPathsArmedForOneFrameGetTheSameList) {
  canvas_.Arm(Path("a.jsonl"));
  // A second path before the flush joins the first and does not replace it.
  canvas_.Arm(Path("b.jsonl"));
  canvas_.Line(0, 0, 1, 1, 1, kBlack, 1);
  ASSERT_TRUE(canvas_.Flush());
  // The count is checked first because two empty lists would also be equal.
  EXPECT_EQ(Lines(Path("a.jsonl")).size(), 1u);
  EXPECT_EQ(Lines(Path("a.jsonl")), Lines(Path("b.jsonl")));
}

TEST_F(DrawlistTest, AnArmedFrameWithNoDrawingWritesAnEmptyFile) {
  canvas_.Arm(Path("empty.jsonl"));
  ASSERT_TRUE(canvas_.Flush());
  // The file must exist even without records, so that an armed frame that drew nothing differs
  // from one that was never armed.
  ASSERT_TRUE(fs::exists(Path("empty.jsonl")));
  EXPECT_EQ(fs::file_size(Path("empty.jsonl")), 0u);
}

TEST_F(DrawlistTest, FlushWithNothingArmedWritesNothing) {
  canvas_.Rect(0, 0, 1, 1, kBlack, 1);
  // Having nothing to write counts as success.
  EXPECT_TRUE(canvas_.Flush());
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(DrawlistTest, UnwritablePathFailsNamingItAndStopsRecording) {
  // The parent directories do not exist, so the file cannot be opened.
  const std::string bad = (dir_ / "no" / "such" / "dir.jsonl").string();
  canvas_.Arm(bad);
  canvas_.Rect(0, 0, 1, 1, kBlack, 1);
  std::string error;
  EXPECT_FALSE(canvas_.Flush(&error));
  EXPECT_NE(error.find(bad), std::string::npos) << error;
  // A failed flush disarms as well, so the recording does not run on into later frames.
  EXPECT_FALSE(canvas_.armed());
}

TEST_F(DrawlistTest, InvalidUtf8TextIsKeptAsReplacementCharacters) {
  TextDraw t = PlainText();
  // E9 opens a three-byte sequence in UTF-8, but a newline follows it, so the byte is invalid and
  // becomes U+FFFD, the bytes EF BF BD.
  t.text = "Amor\xE9\n2";
  canvas_.Arm(Path("utf.jsonl"));
  canvas_.Text(t);
  ASSERT_TRUE(canvas_.Flush());
  const auto lines = Lines(Path("utf.jsonl"));
  // The newline in the text is escaped in the JSON, so the record still takes one line.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["text"], "Amor\xEF\xBF\xBD\n2");
}

}  // namespace
