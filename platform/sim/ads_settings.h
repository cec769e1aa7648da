#pragma once
// Settings of the simulated ads service, as given by --ads files and script `ads` lines.
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>

namespace vellaro::sim {

struct AdsSettings {
  bool manual = false;         // "mode": "manual" — the service answers nothing by itself
  int delay = 30;              // frames before an answer
  std::set<std::string> fail{};  // operations answered with their failure
  int consent_status = 1;
  int consent_type = 0;
  bool interstitial_ready = false;  // what InterstitialIsLoaded answers in manual mode
  bool operator==(const AdsSettings&) const = default;
};

// The ads service of a page that has no advertiser behind it (the browser build's): consent is
// not required, every banner and interstitial load fails after a second, as an ads network with
// no inventory answers, and so does the review (a page has no in-app review sheet); nothing is
// ever drawn.
AdsSettings NoInventory();

// A settings object that cannot be used; the message names the key and what is wrong.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The operation names "fail" accepts.
const std::set<std::string>& FailNames();

// `base` with the keys present in `j` replaced; throws SettingsError on any bad key or value.
AdsSettings ApplyAdsSettings(const nlohmann::json& j, AdsSettings base);

// Same, from JSON text; a text that is not JSON is a SettingsError carrying the parser's message.
AdsSettings ParseAdsSettingsText(const std::string& text, AdsSettings base);

}  // namespace vellaro::sim
