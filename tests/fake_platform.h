/*
 * Replaces the screen, the device and the ads while the real app code runs: drawing and service
 * calls become plain records, and questions get answers that a test sets beforehand in public
 * fields. FakePlatform hands one canvas and one services object to the platform under several
 * interfaces, so calls made through different interfaces land in one log in the order they came.
 * The fakes never empty their records, so a test that wants one step's effect notes the log's size
 * first and reads on from there.
 */
#pragma once
// A platform made of recording fakes, to run the real app frame by frame in tests.
#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.h"

namespace vellaro::testing {

// Every drawing operation, in order.
struct DrawOp {
  std::string op;  // "sprite", "text", "line", "rect", "roundrect"
  std::string name;
  TextDraw text;
  // A sprite uses x1 and y1 as its position; a text leaves all of these at their defaults and
  // keeps its position in text.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0, alpha = 1, xscale = 1, yscale = 1;
  Color color;
};

class RecordingCanvas : public Canvas, public Images {
 public:
  std::vector<DrawOp> ops;
  std::map<std::string, ImageSize> sizes;  // pictures that exist; default 100 x 100 for any name
  bool any_size = true;
  std::string text_language;  // the last SetTextLanguage
  std::vector<std::vector<TextDraw>> upcoming;  // every UpcomingTexts, in order

  void Sprite(const std::string& name, double x, double y, double xs, double ys, double a) override {
    DrawOp o;
    o.op = "sprite";
    o.name = name;
    o.x1 = x;
    o.y1 = y;
    o.xscale = xs;
    o.yscale = ys;
    o.alpha = a;
    ops.push_back(o);
  }
  void SetTextLanguage(const std::string& code) override { text_language = code; }
  void UpcomingTexts(const std::vector<TextDraw>& run, TextsDue) override { upcoming.push_back(run); }
  void Text(const TextDraw& t) override {
    DrawOp o;
    o.op = "text";
    o.text = t;
    ops.push_back(o);
  }
  void Line(double x1, double y1, double x2, double y2, double w, Color c, double a) override {
    // The values are matched to DrawOp's fields by position, so a field inserted or moved there
    // means changing Line, Rect and RoundRect too; swapped doubles would still compile.
    ops.push_back(DrawOp{"line", "", {}, x1, y1, x2, y2, w, a, 1, 1, c});
  }
  void Rect(double x1, double y1, double x2, double y2, Color c, double a) override {
    ops.push_back(DrawOp{"rect", "", {}, x1, y1, x2, y2, 0, a, 1, 1, c});
  }
  void RoundRect(double x1, double y1, double x2, double y2, double, double, Color c,
                 double a) override {
    ops.push_back(DrawOp{"roundrect", "", {}, x1, y1, x2, y2, 0, a, 1, 1, c});
  }
  // An entry in sizes wins over the default: with menu_votar set to 450 x 110, that name answers
  // 450 x 110 while unlisted names still get 100 x 100.
  std::optional<ImageSize> Size(const std::string& name) const override {
    auto it = sizes.find(name);
    if (it != sizes.end()) return it->second;
    if (any_size) return ImageSize{100, 100};
    return std::nullopt;
  }
  std::vector<std::vector<std::string>> upcoming_pictures;  // every Upcoming's names, in order
  void Upcoming(const std::vector<std::string>& names, double) override { upcoming_pictures.push_back(names); }
  std::vector<std::vector<std::string>> needed;  // every Needed's names, in order
  void Needed(const std::vector<std::string>& names) override { needed.push_back(names); }
  std::vector<std::vector<std::string>> likely;  // every Likely's names, in order
  void Likely(const std::vector<std::string>& names) override { likely.push_back(names); }
  std::vector<DrawOp> texts() const {
    std::vector<DrawOp> out;
    for (const auto& o : ops)
      if (o.op == "text") out.push_back(o);
    return out;
  }
};

// Records every service call as "Name(args)" plus a JSON form.
class CallLog {
 public:
  std::vector<std::string> calls;
  void add(const std::string& name, const nlohmann::json& args = nlohmann::json::array()) {
    std::string a = args.dump();
    // The dumped array loses its outer brackets and gains parentheses: [600,1080] becomes
    // SetGuiSize(600,1080), and the default empty array gives BannerShow(). Strings keep their
    // JSON quotes and escapes, as in switch("room_menu"). args must be an array, or its own first
    // and last characters are lost.
    calls.push_back(name + a.substr(1, a.size() - 2).insert(0, "(") + ")");
  }
  bool has(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
  // Compares from the start of the entry, so arguments can be left off; a short prefix takes in
  // longer names, as ConsentGet counts both ConsentGetStatus and ConsentGetType.
  size_t count_of(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& c : calls)
      if (c.rfind(prefix, 0) == 0) ++n;
    return n;
  }
};

class FakeServices : public Display, public Audio, public Storage, public Phone, public Ads,
                     public Review, public Random, public Log, public TraceSink {
 public:
  CallLog log;
  std::vector<std::string> debug_lines;
  std::string language = "en";
  std::string device = "0000000000000000000000000000ABCD";
  // Only the presence of a key counts; an entry set to false still exists for FileExists.
  std::map<std::string, bool> files;
  bool storage_writable = true;  // false: CreateEmptyFile fails, as in a read-only folder
  // These stay as the test set them: ConsentRequestInfoUpdate, ConsentLoad and ConsentShow are
  // logged but change neither, just as InterstitialLoad does not set interstitial_loaded.
  int consent_status = 1, consent_type = 0;
  bool interstitial_loaded = false;
  // Real and Whole share this generator, so one extra draw shifts the values of the later ones.
  std::mt19937 rng{12345};
  long frame = 0;

  void KeepScreenAwake() override { log.add("KeepScreenAwake"); }
  void SetFullscreen(bool on) override { log.add("SetFullscreen", {on}); }
  void SetGuiSize(int w, int h) override { log.add("SetGuiSize", {w, h}); }
  void SetAppCanvas(bool on) override { log.add("SetAppCanvas", {on}); }
  void PlaySound(const std::string& n, int p, bool l) override { log.add("PlaySound", {n, p, l}); }
  bool FileExists(const std::string& n) override {
    log.add("FileExists", {n});
    return files.count(n) > 0;
  }
  // The attempt is logged even when it fails; a success makes FileExists true for that name.
  bool CreateEmptyFile(const std::string& n) override {
    log.add("CreateEmptyFile", {n});
    if (!storage_writable) return false;
    files[n] = true;
    return true;
  }
  std::string OsLanguage() override {
    log.add("OsLanguage");
    return language;
  }
  std::string DeviceId() override {
    log.add("DeviceId");
    return device;
  }
  void OpenUrl(const std::string& u, const std::string& t, const std::string& o) override {
    log.add("OpenUrl", {u, t, o});
  }
  void ShareText(const std::string& t) override { log.add("ShareText", {t}); }
  void AdsInitialize() override { log.add("AdsInitialize"); }
  void AdsSetTestDevice() override { log.add("AdsSetTestDevice"); }
  void BannerCreate(int s, bool b) override { log.add("BannerCreate", {s, b}); }
  void BannerShow() override { log.add("BannerShow"); }
  void BannerHide() override { log.add("BannerHide"); }
  void ConsentRequestInfoUpdate(int m) override { log.add("ConsentRequestInfoUpdate", {m}); }
  int ConsentGetStatus() override {
    log.add("ConsentGetStatus");
    return consent_status;
  }
  int ConsentGetType() override {
    log.add("ConsentGetType");
    return consent_type;
  }
  void ConsentLoad() override { log.add("ConsentLoad"); }
  void ConsentShow() override { log.add("ConsentShow"); }
  void AdsSetNonPersonalized(bool on) override { log.add("AdsSetNonPersonalized", {on}); }
  void InterstitialLoad() override { log.add("InterstitialLoad"); }
  bool InterstitialIsLoaded() override {
    log.add("InterstitialIsLoaded");
    return interstitial_loaded;
  }
  void InterstitialShow() override { log.add("InterstitialShow"); }
  void RequestReview() override { log.add("RequestReview"); }
  // Draws are not logged, so exact comparisons of the call log do not see them. Real leaves out
  // hi, while Whole can return both ends.
  double Real(double lo, double hi) override {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  }
  int Whole(int lo, int hi) override { return std::uniform_int_distribution<int>(lo, hi)(rng); }
  void Debug(const std::string& line) override { debug_lines.push_back(line); }
  // Runtime operations and switches land in the same call log.
  void Call(const std::string& name, const nlohmann::json& args) override { log.add(name, args); }
  void Switch(const std::string& screen) override { log.add("switch", {screen}); }
  void Frame(long f) override { frame = f; }
};

// Keeps the last view of the screen, in the frames it is switched on for.
struct RecordingAccess : Access {
  bool wanted = false;
  AccessView view;
  long presented = 0;
  bool Wanted() override { return wanted; }
  void Present(const AccessView& v) override {
    view = v;
    ++presented;
  }
};

struct FakePlatform {
  RecordingCanvas canvas;
  FakeServices services;
  Notifications notifications;
  RecordingAccess access;
  // The arguments go by position: canvas serves as both Canvas and Images, then services fills the
  // eight slots from display to log, and later the trace slot. The fakes are declared first, so
  // they exist before platform takes them and outlive it.
  Platform platform{canvas,   canvas,   services, services, services,      services, services,
                    services, services, services, notifications, services, access};
};

}  // namespace vellaro::testing
