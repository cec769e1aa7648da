// The built binary with the simulated ads service: start-up, consent form, banner calls, the
// count and its preload, the options overlay and the review result, read from the trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "build_settings.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Strings = std::vector<std::string>;

struct RunOutput {
  std::vector<json> trace;
  Strings log_file;
};

RunOutput RunBinary(const fs::path& dir, const std::string& script, const std::string& ads,
              const std::string& args) {
  std::ofstream(dir / "s.txt") << script;
  std::ofstream(dir / "ads.json") << ads;
  const std::string cmd = std::string(VELLARO_TEST_BINARY) + " --headless --seed 3 --storage " +
                          (dir / "store").string() + " --log " + (dir / "log.txt").string() +
                          " --ads " + (dir / "ads.json").string() + " --script " +
                          (dir / "s.txt").string() + " --trace " + (dir / "t.jsonl").string() + " " +
                          args + " 2>" + (dir / "err.txt").string();
  RunOutput r;
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(dir / "t.jsonl");
  std::string line;
  while (std::getline(in, line)) r.trace.push_back(json::parse(line));
  std::ifstream log(dir / "log.txt");
  while (std::getline(log, line)) r.log_file.push_back(line);
  return r;
}

// The frames of every call named `name`.
std::vector<long> FramesOf(const RunOutput& r, const std::string& name) {
  std::vector<long> out;
  for (const auto& e : r.trace)
    if (e.value("call", "") == name) out.push_back(e["frame"]);
  return out;
}

TEST(AdsE2E, TheSimulatedServiceThroughStartConsentPacingAndTheOverlay) {
  const fs::path dir = fs::temp_directory_path() / "vellaro_ads_e2e";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string device(vellaro::build::kTestDevices[2]);
  const std::string sdk(vellaro::build::kAdsSdkName);
  std::ostringstream s;
  s << "40 ui consent\n";
  // Main menu and test selection, back and forth: menu entries at 102, 152, 202, 252, 302.
  for (int k = 0; k < 4; ++k) s << 123 + 50 * k << " tap 300 700\n" << 143 + 50 * k << " back\n";
  s << "330 tap 552 48\n"    // the options icon
    << "340 tap 300 640\n"   // "Share App", armed: shares and closes
    << "345 tap 552 48\n"
    << "346 back\n"          // closes at once; the menu does not see it
    << "360 notify {\"type\":\"ReviewResult\",\"success\":false}\n"
    << "361 notify {\"type\":5}\n"
    << "362 notify {\"no_type\":true}\n"
    << "365 state\n";
  RunOutput r = RunBinary(dir, s.str(), R"({"consent_status": 2, "delay": 5})", "--device-id " + device);

  Strings logs;
  for (const auto& e : r.trace)
    if (e.contains("log")) logs.push_back(e["log"]);
  EXPECT_EQ(logs, r.log_file);  // the trace carries every line of the debug log
  ASSERT_GE(logs.size(), 2u);
  EXPECT_EQ(Strings(logs.begin(), logs.begin() + 2),
            (Strings{"Iniciamos publicidad", "El id de telefono es: " + device}));
  auto has = [&](const std::string& line) {
    return std::find(logs.begin(), logs.end(), line) != logs.end();
  };
  for (const std::string& line :
       {sdk + ": {\"type\":\"AdsInitialized\"}", sdk + ": {\"type\":\"BannerLoaded\"}",
        sdk + ": {\"type\":\"ConsentInfoUpdated\"}", sdk + ": {\"type\":\"ConsentFormLoaded\"}",
        sdk + ": {\"type\":\"ConsentFormShown\"}", sdk + " ConsentType: PERSONALIZED",
        std::string("Num publi: 8"), std::string("Room: room_menu"), std::string("Interstitial loaded"),
        std::string("Review Failed"), sdk + ": {\"success\":false,\"type\":\"ReviewResult\"}",
        sdk + ": notification ignored: its \"type\" is not text"})
    EXPECT_TRUE(has(line)) << line;
  EXPECT_FALSE(has(sdk + ": {\"no_type\":true}"));

  EXPECT_EQ(FramesOf(r, "DeviceId"), std::vector<long>{3});
  EXPECT_EQ(FramesOf(r, "AdsSetTestDevice"), std::vector<long>{3});
  EXPECT_EQ(FramesOf(r, "AdsInitialize"), std::vector<long>{3});
  EXPECT_EQ(FramesOf(r, "BannerCreate"), std::vector<long>{8});
  EXPECT_EQ(FramesOf(r, "ConsentLoad"), std::vector<long>{13});
  EXPECT_EQ(FramesOf(r, "ConsentShow"), std::vector<long>{18});
  EXPECT_TRUE(FramesOf(r, "AdsSetNonPersonalized").empty());
  // Hidden when it loads on the splash; shown by every menu entry, by the test selection (where
  // it has one) and by the overlay's closing; hidden by the overlay's opening.
  std::vector<long> hides = FramesOf(r, "BannerHide"), shows = FramesOf(r, "BannerShow");
  EXPECT_EQ(hides, (std::vector<long>{13, 330, 345}));
  for (long f : {102L, 152L, 202L, 252L, 302L, 340L, 346L})
    EXPECT_NE(std::find(shows.begin(), shows.end(), f), shows.end()) << f;
  // The fourth menu entry finds 8 and preloads one frame after the switch.
  EXPECT_EQ(FramesOf(r, "InterstitialLoad"), std::vector<long>{303});
  EXPECT_TRUE(FramesOf(r, "InterstitialShow").empty());
  EXPECT_EQ(FramesOf(r, "SuspendAll"), (std::vector<long>{330, 345}));

  const std::string own = std::string(vellaro::build::kStoreHost) + "/store/apps/details?id=" +
                          std::string(vellaro::build::kAppPackage);
  for (const auto& e : r.trace) {
    if (e.value("call", "") == "ShareText") {
      EXPECT_EQ(e["args"], json::array({"I found the best love calculator!\n" + own}));
    }
    if (e.value("call", "") == "OpenUrl") {
      EXPECT_EQ(e["frame"], 360);
      EXPECT_EQ(e["args"], json::array({own, "_blank", "resizable=0"}));
    }
    if (e.contains("state")) {
      const auto& st = e["state"];
      EXPECT_EQ(st["screen"], "room_menu");
      EXPECT_EQ(st["gestion_publi"]["contador_publi"], 9);
      EXPECT_EQ(st["gestion_publi"]["intersticial_cargado"], 1);
      EXPECT_EQ(st["gestion_publi"]["status"], "OBTAINED");
      EXPECT_EQ(st["gestion_publi"]["type"], "PERSONALIZED");
      for (const auto& o : st["objects"]) {
        EXPECT_FALSE(o["suspended"].get<bool>()) << o["kind"];
        EXPECT_NE(o["kind"], "link_app_promo1");  // the closing back key did not open the dialog
      }
    }
  }
  EXPECT_EQ(FramesOf(r, "ShareText"), std::vector<long>{340});
  fs::remove_all(dir);
}

// A whole test played from the test selection and back: the preload on the ninth change and
// the interstitial one frame after the return, with the banner calls of the road.
TEST(AdsE2E, AWholeTestPreloadsOnTheNinthChangeAndShowsTheInterstitialOnTheReturn) {
  const fs::path dir = fs::temp_directory_path() / "vellaro_ads_e2e_whole";
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ostringstream s;
  s << "125 tap 300 700\n"   // main menu → test selection (switch 134)
    << "150 tap 300 500\n"   // test 2 (switch 159)
    << "176 tap 300 600\n";  // instructions → round 1 (switch 185)
  for (int r = 0; r < 10; ++r) s << 200 + 55 * r << " tap 155 450\n";
  s << "780 tap 300 600\n"   // result → test selection (switch 789)
    << "795 state\n";
  RunOutput r = RunBinary(dir, s.str(), "{}", "--lang it");

  std::vector<std::pair<long, std::string>> logs;
  for (const auto& e : r.trace)
    if (e.contains("log")) logs.emplace_back(e["frame"], e["log"]);
  auto frame_of = [&](const std::string& line) {
    for (const auto& [f, l] : logs)
      if (l == line) return f;
    return -1L;
  };
  const long preload = frame_of("Num publi: 8");
  ASSERT_GT(preload, 0);
  EXPECT_EQ(FramesOf(r, "InterstitialLoad"), std::vector<long>{preload});
  auto at = std::find(logs.begin(), logs.end(), std::pair(preload, std::string("Num publi: 8")));
  EXPECT_EQ((at + 1)->second, "Room: room_test");
  EXPECT_GT(frame_of("Interstitial loaded"), preload);

  long back = -1;
  for (const auto& e : r.trace)
    if (e.value("switch", "") == "room_menu_tests") back = e["frame"];
  EXPECT_EQ(back, 789);
  Strings decision;
  for (const auto& [f, l] : logs)
    if (f == back + 1) decision.push_back(l);
  EXPECT_EQ(decision, (Strings{"Num publi: 14", "Room: room_menu_tests", "MUESTRA INTERSTICIAL"}));
  EXPECT_EQ(FramesOf(r, "InterstitialShow"), std::vector<long>{back + 1});
  EXPECT_EQ(FramesOf(r, "InterstitialIsLoaded"), std::vector<long>{back + 1});

  // Hidden as it loads on the splash; shown by the menu and by both entries to the test selection.
  EXPECT_EQ(FramesOf(r, "BannerHide").size(), 1u);
  EXPECT_LT(FramesOf(r, "BannerHide").at(0), 102);
  EXPECT_EQ(FramesOf(r, "BannerShow"), (std::vector<long>{102, 134, back}));
  for (const auto& e : r.trace) {
    if (!e.contains("state")) continue;
    EXPECT_EQ(e["state"]["gestion_publi"]["contador_publi"], 0);
    EXPECT_EQ(e["state"]["app_globals"]["mostrar_ventana_votar"], 2);
  }
  fs::remove_all(dir);
}

// Consent as the simulated service honours it, played through the app: the banner it asks for
// before the form is answered is served non-personalised; the interstitial loaded after the
// answer is personalised only after consent. Read from the drawn labels and the trace.
TEST(AdsE2E, TheServiceServesNonPersonalisedBeforeTheAnswerAndAfterADecline) {
  struct Case {
    const char* answer;
    std::string interstitial;  // its label as drawn
    const char* type;          // the ad manager's consent type word at the end
  };
  const Case cases[] = {
      {"decline", "Test Ad \xC2\xB7 interstitial\nnon-personalised", "DECLINED"},
      {"consent", "Test Ad \xC2\xB7 interstitial", "PERSONALIZED"},
  };
  for (const Case& c : cases) {
    const fs::path dir = fs::temp_directory_path() / ("vellaro_ads_e2e_consent_" + std::string(c.answer));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream s;
    s << "40 ui " << c.answer << "\n"
      << "110 drawlist " << (dir / "menu.jsonl").string() << "\n"  // the banner, loaded at 13
      << "125 tap 300 700\n"
      << "150 tap 300 500\n"
      << "176 tap 300 600\n";
    for (int r = 0; r < 10; ++r) s << 200 + 55 * r << " tap 155 450\n";
    s << "780 tap 300 600\n"  // back to the test selection: the interstitial one frame after 789
      << "791 drawlist " << (dir / "interstitial.jsonl").string() << "\n"
      << "795 state\n";
    RunOutput r = RunBinary(dir, s.str(), R"({"consent_status": 2, "delay": 5})", "");
    auto texts = [&](const char* name) {
      Strings out;
      std::ifstream in(dir / name);
      std::string line;
      while (std::getline(in, line)) {
        const json op = json::parse(line);
        if (op.value("op", "") == "text" && op.value("text", "").rfind("Test Ad", 0) == 0) out.push_back(op["text"]);
      }
      return out;
    };
    EXPECT_EQ(texts("menu.jsonl"), Strings{"Test Ad \xC2\xB7 banner \xC2\xB7 non-personalised"}) << c.answer;
    const Strings shown = texts("interstitial.jsonl");
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.interstitial), shown.end()) << c.answer;
    EXPECT_EQ(FramesOf(r, "InterstitialShow"), std::vector<long>{790}) << c.answer;
    // The ad manager keeps its order: the banner before consent, nothing set after the form.
    EXPECT_LT(FramesOf(r, "BannerCreate").at(0), FramesOf(r, "ConsentShow").at(0));
    EXPECT_TRUE(FramesOf(r, "AdsSetNonPersonalized").empty()) << c.answer;
    for (const auto& e : r.trace) {
      if (!e.contains("state")) continue;
      EXPECT_EQ(e["state"]["gestion_publi"]["type"], c.type) << c.answer;
    }
    fs::remove_all(dir);
  }
}

// The banner as drawn over the app. One that finishes loading while the options overlay is
// open comes up (the first banner failed; its retry, asked for at 963, loads at 993 over the
// overlay opened at 975) and stays up when the overlay closes; one that loads on the splash
// (at 63) is hidden by the app until the main menu shows it.
TEST(AdsE2E, ALoadedBannerComesUpWhereItsScreenShowsBanners) {
  struct Case {
    const char* name;
    const char* ads;
    std::string script;
    std::vector<std::pair<int, bool>> banner;  // frame, banner drawn
  };
  const Case cases[] = {
      {"over the overlay", R"({"fail":["banner"]})", "200 ads {\"fail\":[]}\n975 tap 552 48\n1010 back\n",
       {{970, false}, {990, false}, {1000, true}, {1020, true}}},
      {"on the splash", "{}", "", {{70, false}, {101, false}, {110, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fs::temp_directory_path() / "vellaro_ads_e2e_banner";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string script = c.script;
    for (const auto& [frame, shown] : c.banner)
      script += std::to_string(frame) + " drawlist " + (dir / (std::to_string(frame) + ".jsonl")).string() + "\n";
    RunBinary(dir, script, c.ads, "--frames 1030");
    for (const auto& [frame, shown] : c.banner) {
      bool drawn = false;
      std::ifstream in(dir / (std::to_string(frame) + ".jsonl"));
      std::string line;
      while (std::getline(in, line))
        drawn |= json::parse(line).value("text", "").rfind("Test Ad \xC2\xB7 banner", 0) == 0;
      EXPECT_EQ(drawn, shown) << "frame " << frame;
    }
    fs::remove_all(dir);
  }
}

}  // namespace
