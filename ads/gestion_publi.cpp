#include "ads/gestion_publi.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "build_settings.h"
#include "core/screens.h"
#include "core/store.h"

namespace vellaro {

namespace {

constexpr int kBannerSize = 6;
constexpr int kConsentRequestMode = 3;
constexpr int kRetryFrames = 900;
constexpr int kPeriod = 10;
constexpr int kPreloadAt = kPeriod - 2;

// The consent status and type words by code 0 to 3.
constexpr const char* kStatusWords[] = {"UNKNOWN", "NOT_REQUIRED", "REQUIRED", "OBTAINED"};
constexpr const char* kTypeWords[] = {"UNKNOWN", "NON_PERSONALIZED", "PERSONALIZED", "DECLINED"};

// A code outside 0 to 3 leaves the word as it was.
void set_word(std::string& word, int code, const char* const (&words)[4]) {
  if (code >= 0 && code <= 3) word = words[code];
}

std::string sdk_name() { return std::string(build::kAdsSdkName); }

// The whole notification as one JSON object; bytes that are not UTF-8 become U+FFFD.
std::string as_json(const nlohmann::json& n) {
  return n.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void gestion_publi::create() {
  persistent = true;
  contador_publi = 0;
  num_fades_publi = 0;
  intersticial_cargado = 0;
  status = "UNKNOWN";
  type = "UNKNOWN";
  set_alarm(0, 3);
}

void gestion_publi::alarm(int n) {
  Ads& ads = pf().ads;
  switch (n) {
    case 0: start_service(); break;
    case 1:
      intersticial_cargado = 0;
      ads.InterstitialLoad();
      break;
    case 2: ads.BannerCreate(kBannerSize, true); break;
    case 10: count_change(); break;
    default: break;
  }
}

void gestion_publi::start_service() {
  Log& log = pf().log;
  log.Debug("Iniciamos publicidad");
  const std::string id = pf().phone.DeviceId();
  log.Debug("El id de telefono es: " + id);
  const auto& devices = build::kTestDevices;
  if (std::find(devices.begin(), devices.end(), id) != devices.end()) pf().ads.AdsSetTestDevice();
  pf().ads.AdsInitialize();
}

void gestion_publi::count_change() {
  Log& log = pf().log;
  const int c = contador_publi;
  log.Debug("Num publi: " + std::to_string(c));
  log.Debug("Room: " + rt().screen_name(rt().screen()));
  num_fades_publi = kPeriod;
  if (c >= kPeriod && rt().screen() == room_menu_tests) {
    // The service's answer comes first; true is its "1".
    const bool ready = pf().ads.InterstitialIsLoaded();
    if (ready || intersticial_cargado == 1) {
      pf().ads.InterstitialShow();
      log.Debug("MUESTRA INTERSTICIAL");
    } else {
      log.Debug("INTERSTICIAL AUN CARGANDO");
    }
    contador_publi = 0;
    return;
  }
  if (c == kPreloadAt) pf().ads.InterstitialLoad();
  contador_publi = c + 1;
}

// Every notification with a "type" is written to the log as JSON. One whose "type" is not text
// gets a note and changes nothing. A review succeeded only when its "success" is JSON true;
// any other value ("true", 1, null) is a failure like false or none, with a note saying so.
void gestion_publi::notification(const nlohmann::json& n) {
  if (!n.is_object() || !n.contains("type")) return;
  Log& log = pf().log;
  const nlohmann::json& kind = n["type"];
  const bool review = kind.is_string() && kind.get<std::string>() == "ReviewResult";
  const nlohmann::json* success = n.contains("success") ? &n["success"] : nullptr;
  const bool odd_success = review && success != nullptr && !success->is_boolean();
  if (review) {
    if (success != nullptr && success->is_boolean() && success->get<bool>()) {
      log.Debug("Review Success");
    } else {
      pf().phone.OpenUrl(own_details_page(), "_blank", "resizable=0");
      log.Debug("Review Failed");
    }
  }
  log.Debug(sdk_name() + ": " + as_json(n));
  if (!kind.is_string()) {
    log.Debug(sdk_name() + ": notification ignored: its \"type\" is not text");
    return;
  }
  if (odd_success)
    log.Debug(sdk_name() + ": ReviewResult taken as a failure: its \"success\" is neither true nor false");
  react(kind.get<std::string>());
}

void gestion_publi::react(const std::string& kind) {
  Ads& ads = pf().ads;
  using Reaction = void (*)(gestion_publi&, Ads&);
  static const std::map<std::string_view, Reaction> kReactions = {
      {"AdsInitialized",
       [](gestion_publi& m, Ads& a) {
         a.BannerCreate(kBannerSize, true);
         m.intersticial_cargado = 0;
         a.ConsentRequestInfoUpdate(kConsentRequestMode);
       }},
      {"ConsentInfoUpdated",
       [](gestion_publi& m, Ads& a) {
         m.updateConsentStrings();
         if (a.ConsentGetStatus() == 2)
           a.ConsentLoad();
         else
           m.loadAllAds();
       }},
      {"ConsentInfoUpdateFailed",
       [](gestion_publi& m, Ads& a) {
         m.updateConsentStrings();
         a.AdsSetNonPersonalized(true);
         m.loadAllAds();
       }},
      {"ConsentFormLoaded", [](gestion_publi&, Ads& a) { a.ConsentShow(); }},
      {"ConsentFormLoadFailed",
       [](gestion_publi& m, Ads& a) {
         a.AdsSetNonPersonalized(true);
         m.loadAllAds();
       }},
      {"ConsentFormShown",
       [](gestion_publi& m, Ads&) {
         m.showDebugInfo();
         m.updateConsentStrings();
         m.loadAllAds();
       }},
      {"ConsentFormShowFailed",
       [](gestion_publi& m, Ads& a) {
         a.AdsSetNonPersonalized(true);
         m.loadAllAds();
       }},
      {"BannerLoaded",
       [](gestion_publi& m, Ads& a) {
         // A banner that loads on the splash or under the exit dialog would show over them;
         // the dialog's screens sit above this layer, so its button is found by name.
         if (m.rt().screen() == room_portada || m.rt().first_named("btn_no_app") != nullptr) a.BannerHide();
       }},
      {"BannerLoadFailed",
       [](gestion_publi& m, Ads&) {
         m.pf().log.Debug("BANNER FAILED ON LOAD");
         m.set_alarm(2, kRetryFrames);
       }},
      {"InterstitialLoaded",
       [](gestion_publi& m, Ads&) {
         m.pf().log.Debug("Interstitial loaded");
         m.intersticial_cargado = 1;
       }},
      {"InterstitialLoadFailed",
       [](gestion_publi& m, Ads&) {
         m.pf().log.Debug("Interstitial FAILED ON LOAD");
         m.set_alarm(1, kRetryFrames);
       }},
  };
  if (auto it = kReactions.find(kind); it != kReactions.end()) it->second(*this, ads);
}

void gestion_publi::showDebugInfo() {
  static constexpr const char* kLines[] = {"ConsentType: UNKNOWN", "ConsentType: NON_PERSONALIZED",
                                           "ConsentType: PERSONALIZED"};
  const int t = pf().ads.ConsentGetType();
  if (t >= 0 && t <= 2) pf().log.Debug(sdk_name() + " " + kLines[t]);
}

void gestion_publi::loadAllAds() {}

void gestion_publi::updateConsentStrings() {
  set_word(status, pf().ads.ConsentGetStatus(), kStatusWords);
  set_word(type, pf().ads.ConsentGetType(), kTypeWords);
}

nlohmann::json gestion_publi::fields() const {
  return {{"contador_publi", contador_publi},
          {"num_fades_publi", num_fades_publi},
          {"intersticial_cargado", intersticial_cargado},
          {"status", status},
          {"type", type}};
}

}  // namespace vellaro
