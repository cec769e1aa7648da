// The recording decorators: each call reaches the real service and lands in the trace with its
// name, arguments and (only when there is one) its result.
#include "platform/trace/traced_services.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace vellaro;
using vellaro::trace::TraceWriter;

// Stands in for every real service at once and notes each call it receives.
class FakeServices : public Display,
                     public Audio,
                     public Storage,
                     public Phone,
                     public Ads,
                     public Review,
                     public Log {
 public:
  // Each entry is the method's name followed by its arguments, parted by spaces. The forward
  // strings in Cases() are written in the same form and compared with these.
  std::vector<std::string> calls;
  // Lets a test run code while OpenUrl is still being handled, as a service that logs in the
  // middle of a call would. Empty unless a test sets it.
  std::function<void()> on_open_url;

  void KeepScreenAwake() override { calls.push_back("KeepScreenAwake"); }
  void SetFullscreen(bool on) override { calls.push_back("SetFullscreen " + B(on)); }
  void SetGuiSize(int w, int h) override {
    calls.push_back("SetGuiSize " + std::to_string(w) + " " + std::to_string(h));
  }
  void SetAppCanvas(bool on) override { calls.push_back("SetAppCanvas " + B(on)); }
  void PlaySound(const std::string& name, int priority, bool loop) override {
    calls.push_back("PlaySound " + name + " " + std::to_string(priority) + " " + B(loop));
  }
  // The two storage calls answer differently, true here and false for CreateEmptyFile, so a
  // decorator that returned a fixed value or mixed them up would be caught.
  bool FileExists(const std::string& name) override {
    calls.push_back("FileExists " + name);
    return true;
  }
  bool CreateEmptyFile(const std::string& name) override {
    calls.push_back("CreateEmptyFile " + name);
    return false;
  }
  std::string OsLanguage() override {
    calls.push_back("OsLanguage");
    return "fr";
  }
  std::string DeviceId() override {
    calls.push_back("DeviceId");
    return "0123ABCD";
  }
  void OpenUrl(const std::string& url, const std::string& target,
               const std::string& options) override {
    // Noted before the hook runs, so calls keeps the order in which the calls arrived, even nested
    // ones.
    calls.push_back("OpenUrl " + url + " " + target + " " + options);
    // Calling an empty std::function throws, hence the check.
    if (on_open_url) on_open_url();
  }
  void ShareText(const std::string& text) override { calls.push_back("ShareText " + text); }
  void AdsInitialize() override { calls.push_back("AdsInitialize"); }
  void AdsSetTestDevice() override { calls.push_back("AdsSetTestDevice"); }
  void BannerCreate(int size, bool bottom) override {
    calls.push_back("BannerCreate " + std::to_string(size) + " " + B(bottom));
  }
  void BannerShow() override { calls.push_back("BannerShow"); }
  void BannerHide() override { calls.push_back("BannerHide"); }
  void ConsentRequestInfoUpdate(int mode) override {
    calls.push_back("ConsentRequestInfoUpdate " + std::to_string(mode));
  }
  // Status and type give different numbers, 2 and 3, so a decorator that forwarded one to the
  // other would show in the result as well as in the name.
  int ConsentGetStatus() override {
    calls.push_back("ConsentGetStatus");
    return 2;
  }
  int ConsentGetType() override {
    calls.push_back("ConsentGetType");
    return 3;
  }
  void ConsentLoad() override { calls.push_back("ConsentLoad"); }
  void ConsentShow() override { calls.push_back("ConsentShow"); }
  void AdsSetNonPersonalized(bool on) override {
    calls.push_back("AdsSetNonPersonalized " + B(on));
  }
  void InterstitialLoad() override { calls.push_back("InterstitialLoad"); }
  bool InterstitialIsLoaded() override {
    calls.push_back("InterstitialIsLoaded");
    return true;
  }
  void InterstitialShow() override { calls.push_back("InterstitialShow"); }
  void RequestReview() override { calls.push_back("RequestReview"); }
  void Debug(const std::string& line) override { calls.push_back("Debug " + line); }

 private:
  // Spells booleans as the trace does; std::to_string would give 1 and 0.
  static std::string B(bool b) { return b ? "true" : "false"; }
};

// One decorator for each service, all over the same fake and the same writer, so calls made
// through different services end up in one list and one trace. The tests declare the fake and the
// writer before it, so both are destroyed after it.
struct Traced {
  Traced(FakeServices& f, TraceWriter& w)
      : display(f, w), audio(f, w), storage(f, w), phone(f, w), ads(f, w), review(f, w),
        log(f, w) {}
  trace::TracedDisplay display;
  trace::TracedAudio audio;
  trace::TracedStorage storage;
  trace::TracedPhone phone;
  trace::TracedAds ads;
  trace::TracedReview review;
  trace::TracedLog log;
};

// One service call with both of its expected traces. For a call that returns something, act also
// checks that the decorator hands the fake's answer back to the caller.
struct Case {
  const char* label;
  std::function<void(Traced&)> act;
  const char* line;     // the trace line it must write
  const char* forward;  // what the real service must receive
};

// Shared by the test with a trace and the one without. The order matters to the second, which
// matches the fake's calls to the cases by index. A new service method needs a case here to be
// covered by either.
const std::vector<Case>& Cases() {
  // Built once, on the first call, which is what makes returning a reference valid. A "result" key
  // stands only in the lines of calls that return a value, even when that value is false, and
  // Debug writes a "log" key in place of "call" and "args".
  static const std::vector<Case> cases = {
      {"KeepScreenAwake", [](Traced& t) { t.display.KeepScreenAwake(); },
       R"({"frame":7,"call":"KeepScreenAwake","args":[]})", "KeepScreenAwake"},
      {"SetFullscreen", [](Traced& t) { t.display.SetFullscreen(true); },
       R"({"frame":7,"call":"SetFullscreen","args":[true]})", "SetFullscreen true"},
      {"SetGuiSize", [](Traced& t) { t.display.SetGuiSize(600, 1080); },
       R"({"frame":7,"call":"SetGuiSize","args":[600,1080]})", "SetGuiSize 600 1080"},
      {"SetAppCanvas", [](Traced& t) { t.display.SetAppCanvas(false); },
       R"({"frame":7,"call":"SetAppCanvas","args":[false]})", "SetAppCanvas false"},
      {"PlaySound", [](Traced& t) { t.audio.PlaySound("snd_intro", 10, false); },
       R"({"frame":7,"call":"PlaySound","args":["snd_intro",10,false]})",
       "PlaySound snd_intro 10 false"},
      {"FileExists", [](Traced& t) { EXPECT_TRUE(t.storage.FileExists("ry.dat")); },
       R"({"frame":7,"call":"FileExists","args":["ry.dat"],"result":true})", "FileExists ry.dat"},
      {"CreateEmptyFile", [](Traced& t) { EXPECT_FALSE(t.storage.CreateEmptyFile("ry.dat")); },
       R"({"frame":7,"call":"CreateEmptyFile","args":["ry.dat"],"result":false})",
       "CreateEmptyFile ry.dat"},
      {"OsLanguage", [](Traced& t) { EXPECT_EQ(t.phone.OsLanguage(), "fr"); },
       R"({"frame":7,"call":"OsLanguage","args":[],"result":"fr"})", "OsLanguage"},
      {"DeviceId", [](Traced& t) { EXPECT_EQ(t.phone.DeviceId(), "0123ABCD"); },
       R"({"frame":7,"call":"DeviceId","args":[],"result":"0123ABCD"})", "DeviceId"},
      {"OpenUrl", [](Traced& t) { t.phone.OpenUrl("https://h/p?id=a", "_blank", "resizable=0"); },
       R"({"frame":7,"call":"OpenUrl","args":["https://h/p?id=a","_blank","resizable=0"]})",
       "OpenUrl https://h/p?id=a _blank resizable=0"},
      {"ShareText", [](Traced& t) { t.phone.ShareText("Try it"); },
       R"({"frame":7,"call":"ShareText","args":["Try it"]})", "ShareText Try it"},
      {"AdsInitialize", [](Traced& t) { t.ads.AdsInitialize(); },
       R"({"frame":7,"call":"AdsInitialize","args":[]})", "AdsInitialize"},
      {"AdsSetTestDevice", [](Traced& t) { t.ads.AdsSetTestDevice(); },
       R"({"frame":7,"call":"AdsSetTestDevice","args":[]})", "AdsSetTestDevice"},
      {"BannerCreate", [](Traced& t) { t.ads.BannerCreate(6, true); },
       R"({"frame":7,"call":"BannerCreate","args":[6,true]})", "BannerCreate 6 true"},
      {"BannerShow", [](Traced& t) { t.ads.BannerShow(); },
       R"({"frame":7,"call":"BannerShow","args":[]})", "BannerShow"},
      {"BannerHide", [](Traced& t) { t.ads.BannerHide(); },
       R"({"frame":7,"call":"BannerHide","args":[]})", "BannerHide"},
      {"ConsentRequestInfoUpdate", [](Traced& t) { t.ads.ConsentRequestInfoUpdate(1); },
       R"({"frame":7,"call":"ConsentRequestInfoUpdate","args":[1]})",
       "ConsentRequestInfoUpdate 1"},
      {"ConsentGetStatus", [](Traced& t) { EXPECT_EQ(t.ads.ConsentGetStatus(), 2); },
       R"({"frame":7,"call":"ConsentGetStatus","args":[],"result":2})", "ConsentGetStatus"},
      {"ConsentGetType", [](Traced& t) { EXPECT_EQ(t.ads.ConsentGetType(), 3); },
       R"({"frame":7,"call":"ConsentGetType","args":[],"result":3})", "ConsentGetType"},
      {"ConsentLoad", [](Traced& t) { t.ads.ConsentLoad(); },
       R"({"frame":7,"call":"ConsentLoad","args":[]})", "ConsentLoad"},
      {"ConsentShow", [](Traced& t) { t.ads.ConsentShow(); },
       R"({"frame":7,"call":"ConsentShow","args":[]})", "ConsentShow"},
      {"AdsSetNonPersonalized", [](Traced& t) { t.ads.AdsSetNonPersonalized(true); },
       R"({"frame":7,"call":"AdsSetNonPersonalized","args":[true]})",
       "AdsSetNonPersonalized true"},
      {"InterstitialLoad", [](Traced& t) { t.ads.InterstitialLoad(); },
       R"({"frame":7,"call":"InterstitialLoad","args":[]})", "InterstitialLoad"},
      {"InterstitialIsLoaded", [](Traced& t) { EXPECT_TRUE(t.ads.InterstitialIsLoaded()); },
       R"({"frame":7,"call":"InterstitialIsLoaded","args":[],"result":true})",
       "InterstitialIsLoaded"},
      {"InterstitialShow", [](Traced& t) { t.ads.InterstitialShow(); },
       R"({"frame":7,"call":"InterstitialShow","args":[]})", "InterstitialShow"},
      {"RequestReview", [](Traced& t) { t.review.RequestReview(); },
       R"({"frame":7,"call":"RequestReview","args":[]})", "RequestReview"},
      {"Debug", [](Traced& t) { t.log.Debug("MUESTRA INTERSTICIAL"); },
       R"({"frame":7,"log":"MUESTRA INTERSTICIAL"})", "Debug MUESTRA INTERSTICIAL"},
  };
  return cases;
}

// Gives each test an empty directory and a path for its trace inside it. Nothing is created at
// that path here, so a file found there was made by a writer.
class TracedServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("vellaro_traced_") + info->name());
    // Removes leftovers of an interrupted run, which would break the check that no trace was
    // written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "trace.jsonl").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Reads the trace back as one string per line, without the line ends. The tests call it only
  // once the writer is gone, so that everything written has reached the file.
  std::vector<std::string> Lines() const {
    std::ifstream in(path_, std::ios::binary);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
  }

  fs::path dir_;
  std::string path_;
};

TEST_F(TracedServicesTest, EveryOperationIsForwardedAndRecorded) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.label);
    // A new fake for each case, so its list must hold exactly the one call made.
    FakeServices fake;
    {
      // The inner block destroys the writer before the file is read. The next case opens the same
      // path again and still expects one line, so a new writer has to start the file afresh.
      TraceWriter writer(path_);
      Traced traced(fake, writer);
      // Sets the number stamped on the lines that follow. 7 differs from the 0 used when no frame
      // was set, so a decorator or writer that ignored it would fail. Setting the frame writes no
      // line of its own.
      writer.Frame(7);
      c.act(traced);
    }
    // Comparing the whole list also catches a call forwarded twice or a second service touched on
    // the way.
    EXPECT_EQ(fake.calls, std::vector<std::string>{c.forward});
    EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
  }
}

TEST_F(TracedServicesTest, WithoutATraceCallsAreOnlyForwarded) {
  FakeServices fake;
  // Built without a path, the writer has no file to write to, yet the decorators must work over it
  // just the same.
  TraceWriter writer;
  Traced traced(fake, writer);
  // All the cases run on one fake here, and the checks inside act still apply: results have to
  // come back even when nothing is recorded.
  for (const Case& c : Cases()) c.act(traced);
  // An assertion that stops the test, because the loop below indexes both lists by the same
  // number.
  ASSERT_EQ(fake.calls.size(), Cases().size());
  for (size_t i = 0; i < Cases().size(); ++i) EXPECT_EQ(fake.calls[i], Cases()[i].forward);
  // No file may appear, not even an empty one.
  EXPECT_TRUE(fs::is_empty(dir_));
}

// Makes the fake log from inside OpenUrl. If the decorator forwarded first and wrote afterwards,
// the log line would come before the call that caused it. OpenUrl returns nothing, so its line is
// complete before the service runs; a line with a result has to wait for the answer.
TEST_F(TracedServicesTest, ACallIsWrittenBeforeWhatTheServiceLogsWhileHandlingIt) {
  FakeServices fake;
  {
    TraceWriter writer(path_);
    Traced traced(fake, writer);
    // The hook logs through the traced log and not the fake directly, so the message goes to the
    // same writer while the OpenUrl call is still open. It refers to traced, so it may only run
    // inside this block.
    fake.on_open_url = [&] { traced.log.Debug("refused ftp://x"); };
    traced.phone.OpenUrl("ftp://x", "_blank", "");
  }
  // Frame was not called, so both lines carry 0. The empty options string is kept as an argument
  // and not dropped.
  const std::vector<std::string> want = {
      R"({"frame":0,"call":"OpenUrl","args":["ftp://x","_blank",""]})",
      R"({"frame":0,"log":"refused ftp://x"})",
  };
  EXPECT_EQ(Lines(), want);
}

}  // namespace
