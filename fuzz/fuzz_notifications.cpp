// Notifications fed to the running app on a fake platform, between frames, input and changes
// of what the fake ads service answers, so that every reaction of the ad manager is reached:
// each kind on the splash, the main menu, the test selection and with the exit dialog open,
// consent codes in and out of range, review results with and without success, and the
// interstitial decision with the count at any value it reaches.
// Raw notification texts go through the script parser, the way a `notify` line reaches the app.
// Touches anywhere (down and up apart too), the rate prompt's visit counter at any value and the
// trace's state entry reach the prompt and the app's wiring as well.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ads/gestion_publi.h"
#include "app/app.h"
#include "cli/script.h"
#include "core/app_context.h"
#include "core/screens.h"
#include "core/transition.h"
#include "tests/app_harness.h"

namespace {

using namespace vellaro;

constexpr const char* kKinds[] = {
    "AdsInitialized",      "ConsentInfoUpdated",    "ConsentInfoUpdateFailed",
    "ConsentFormLoaded",   "ConsentFormLoadFailed", "ConsentFormShown",
    "ConsentFormShowFailed", "BannerLoaded",        "BannerLoadFailed",
    "InterstitialLoaded",  "InterstitialLoadFailed", "ReviewResult",
    "SomethingElse",       ""};

// Places worth touching: the corner icons, the exit dialog (its exit button included), the test
// buttons, low on the instructions and the result, the option pictures, the rate prompt's and
// the options overlay's buttons.
constexpr double kSpots[][2] = {{48, 48},   {552, 48},  {170, 500}, {430, 500}, {300, 770},
                                {300, 330}, {300, 500}, {300, 670}, {300, 840}, {300, 950},
                                {155, 450}, {445, 450}, {155, 750}, {445, 750}, {170, 660},
                                {430, 660}, {300, 240}, {300, 440}, {300, 640}};

// Screens a transition may be started to, as the app's own controls start them: the ones where
// the ad manager decides something (the banner on the menu, the interstitial on the selection).
constexpr int kJumps[] = {room_menu, room_menu_tests};

// Enough for several transitions (20 frames each) and the splash's first ones; the splash need
// not be played to its end, since a transition can be started from it. More frames only slow
// every input down.
constexpr int kMaxFrames = 100;

nlohmann::json AnyValue(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0: return in.ConsumeBool();
    case 1: return in.ConsumeIntegral<int>();
    case 2: return in.ConsumeRandomLengthString(16);
    case 3: return nullptr;
    case 4: return nlohmann::json::array({in.ConsumeBool()});
    default: return nlohmann::json::object();
  }
}

nlohmann::json KnownKind(FuzzedDataProvider& in) {
  nlohmann::json n = nlohmann::json::object();
  n["type"] = kKinds[in.ConsumeIntegralInRange<size_t>(0, std::size(kKinds) - 1)];
  if (in.ConsumeBool()) n["success"] = in.ConsumeBool() ? nlohmann::json(in.ConsumeBool()) : AnyValue(in);
  if (in.ConsumeBool()) n[in.ConsumeRandomLengthString(8)] = AnyValue(in);
  return n;
}

// The fake platform with drawing dropped: what is drawn is not under test here, and recording it
// would take most of each input's time.
class QuietCanvas : public testing::RecordingCanvas {
 public:
  void Sprite(const std::string&, double, double, double, double, double) override {}
  void Text(const TextDraw&) override {}
  void Line(double, double, double, double, double, Color, double) override {}
  void Rect(double, double, double, double, Color, double) override {}
  void RoundRect(double, double, double, double, double, double, Color, double) override {}
};

struct QuietApp {
  QuietCanvas canvas;
  testing::FakeServices services;
  Notifications notifications;
  Platform platform{canvas,   canvas,   services, services, services, services,
                    services, services, services, services, notifications, services};
  App app{platform, testing::shared_app_data()};
  Runtime& rt() { return app.runtime(); }
  void Frame(const std::vector<InputEvent>& in = {}) { rt().RunFrame(in); }
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// What must hold after every frame, whatever arrived.
void CheckInvariants(QuietApp& h) {
  if (h.rt().ended()) return;
  const auto managers = h.rt().all<gestion_publi>();
  Check(managers.size() == 1, "exactly one gestion_publi");
  Check(h.rt().all<fade>().size() <= 1, "at most one fade");
  const auto& m = *managers.front();
  Check(m.intersticial_cargado == 0 || m.intersticial_cargado == 1, "intersticial_cargado is 0 or 1");
  // The count only grows by one a change or starts again; above 14 is reachable (changes that
  // land elsewhere than the test selection add one however high it is).
  Check(m.contador_publi >= 0, "contador_publi is not negative");
  Check(m.num_fades_publi == 0 || m.num_fades_publi == 10, "num_fades_publi is 0 or 10");
  auto word = [](const std::string& w, bool status) {
    return w == "UNKNOWN" || (status ? (w == "NOT_REQUIRED" || w == "REQUIRED" || w == "OBTAINED")
                                     : (w == "NON_PERSONALIZED" || w == "PERSONALIZED" || w == "DECLINED"));
  };
  Check(word(m.status, true), "status is a consent status word");
  Check(word(m.type, false), "type is a consent type word");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  QuietApp h;
  auto& fake = h.services;
  if (in.ConsumeBool()) fake.device = "7E3F1A2B9C4D5E6F708192A3B4C5D6E7";  // a listed test device
  h.app.Start();
  int frames = 0;
  auto run = [&](int n) {
    for (int i = 0; i < n && frames < kMaxFrames && !h.rt().ended(); ++i, ++frames) {
      h.Frame();
      CheckInvariants(h);
    }
  };
  while (in.remaining_bytes() > 0 && frames < kMaxFrames && !h.rt().ended()) {
    switch (in.ConsumeIntegralInRange(0, 14)) {
      case 0:
      case 1: h.notifications.Push(KnownKind(in)); break;
      case 2: {
        nlohmann::json n = nlohmann::json::object();
        if (in.ConsumeBool()) n["type"] = AnyValue(in);
        h.notifications.Push(n);
        break;
      }
      case 3:  // a raw `notify` text
        try {
          for (auto& ev : cli::ParseScriptText("1 notify " + in.ConsumeRandomLengthString(512), "fuzz"))
            h.notifications.Push(std::move(ev.json));
        } catch (const cli::ScriptError&) {
        }
        break;
      case 4:
        fake.consent_status = in.ConsumeIntegralInRange(-1, 4);
        fake.consent_type = in.ConsumeIntegralInRange(-1, 4);
        fake.interstitial_loaded = in.ConsumeBool();
        break;
      case 5: run(in.ConsumeIntegralInRange(1, 8)); break;
      case 6: run(22); break;  // a whole transition
      case 7: {
        const auto& s = kSpots[in.ConsumeIntegralInRange<size_t>(0, std::size(kSpots) - 1)];
        h.Frame({{InputEvent::Type::down, s[0], s[1]}, {InputEvent::Type::up, s[0], s[1]}});
        ++frames;
        CheckInvariants(h);
        break;
      }
      case 8:
        start_transition(h.rt(), kJumps[in.ConsumeIntegralInRange<size_t>(0, std::size(kJumps) - 1)]);
        break;
      case 9:  // the count as screen changes leave it (the main menu caps it at 8; 10 is due)
        if (auto* m = h.rt().first<gestion_publi>()) m->contador_publi = in.ConsumeIntegralInRange(0, 10);
        break;
      case 11: {  // a touch anywhere, down and up apart (a drag or a long press when they differ)
        const double x = in.ConsumeIntegralInRange(-20, 620), y = in.ConsumeIntegralInRange(-20, 1100);
        const bool up = in.ConsumeBool();
        h.Frame({{up ? InputEvent::Type::up : InputEvent::Type::down, x, y}});
        ++frames;
        CheckInvariants(h);
        break;
      }
      case 12:  // the rate prompt's visit counter as visits leave it: the next visit may open it
        app_of(h.rt()).globals.mostrar_ventana_votar = in.ConsumeIntegralInRange(0, 7);
        break;
      case 13: {  // the trace's state entry of whatever is there
        const nlohmann::json state = h.app.State();
        Check(state.is_object() && state.contains("screen"), "the state entry is an object with its screen");
        break;
      }
      case 14: {  // a tap on a known spot nudged a little, inside or just off a control's edge
        const auto& s = kSpots[in.ConsumeIntegralInRange<size_t>(0, std::size(kSpots) - 1)];
        const double x = s[0] + in.ConsumeIntegralInRange(-140, 140), y = s[1] + in.ConsumeIntegralInRange(-60, 60);
        h.Frame({{InputEvent::Type::down, x, y}, {InputEvent::Type::up, x, y}});
        ++frames;
        CheckInvariants(h);
        break;
      }
      default:
        h.Frame({{InputEvent::Type::back}});
        ++frames;
        CheckInvariants(h);
        break;
    }
  }
  run(2);  // let the last notifications arrive
  return 0;
}
