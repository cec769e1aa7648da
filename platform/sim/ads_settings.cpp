/*
 * Turns JSON into the settings the simulated ads service runs on, refusing anything it does not
 * recognise. Text is parsed first, then its object is laid key by key over a base the caller
 * supplies, so keys left out keep the base's values. Each value is checked before it is stored,
 * and parse errors and bad values alike surface as SettingsError. The operation names live in one
 * array, which feeds both the lookup set and the error messages.
 */
#include "platform/sim/ads_settings.h"

#include <climits>
#include <cmath>
#include <iterator>
#include <optional>

#include "platform/outside_json.h"

namespace vellaro::sim {
namespace {

using nlohmann::json;

std::string Quoted(const std::string& key) { return ShownJson(json(key)); }

// The value as an int when it is a whole number (30 and 30.0 alike) in [lo, hi].
std::optional<long long> WholeIn(const json& v, long long lo, long long hi) {
  // The unsigned test comes first because the library counts unsigned numbers as integers too:
  // 18446744073709551615 read as signed would wrap to -1.
  long long n = 0;
  if (v.is_number_unsigned()) {
    auto u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(LLONG_MAX)) return std::nullopt;
    n = static_cast<long long>(u);
  } else if (v.is_number_integer()) {
    n = v.get<long long>();
  } else if (v.is_number_float()) {
    double d = v.get<double>();
    // The range is checked while still a double, since converting one too large for long long is
    // undefined. 30.0 passes as 30; 30.5 differs from its floor and is refused.
    if (!std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(lo) ||
        d > static_cast<double>(hi))
      return std::nullopt;
    n = static_cast<long long>(d);
  } else {
    return std::nullopt;
  }
  if (n < lo || n > hi) return std::nullopt;
  return n;
}

// In the order the settings document them, for messages.
constexpr const char* kFailNames[] = {"banner",    "interstitial", "consent-update",
                                      "form-load", "form-show",    "review"};

std::string ListOfFailNames() {
  std::string out;
  for (const char* n : kFailNames) {
    if (!out.empty()) out += ", ";
    out += n;
  }
  return out;
}

int ConsentCode(const json& v, const std::string& key) {
  auto n = WholeIn(v, 0, 3);
  if (!n) throw SettingsError(Quoted(key) + " must be a whole number from 0 to 3, not " + ShownJson(v));
  return static_cast<int>(*n);
}

}  // namespace

AdsSettings NoInventory() {
  AdsSettings s;
  s.delay = 60;
  s.fail = {"banner", "interstitial", "review"};
  s.consent_status = 1;
  s.consent_type = 0;
  return s;
}

// Built on the first call and kept until the program ends, so the reference stays valid. The set
// sorts its names; messages use the array to keep its order.
const std::set<std::string>& FailNames() {
  static const std::set<std::string> names(std::begin(kFailNames), std::end(kFailNames));
  return names;
}

// Works on its own copy of the base, so a throw halfway leaves the caller's settings as they were.
AdsSettings ApplyAdsSettings(const json& j, AdsSettings s) {
  if (!j.is_object())
    throw SettingsError(std::string("ads settings must be a JSON object, not ") + j.type_name());
  for (const auto& [key, v] : j.items()) {
    if (key == "mode") {
      if (v == "auto") {
        s.manual = false;
      } else if (v == "manual") {
        s.manual = true;
      } else {
        throw SettingsError("\"mode\" must be \"auto\" or \"manual\", not " + ShownJson(v));
      }
    } else if (key == "delay") {
      auto n = WholeIn(v, 0, INT_MAX);
      if (!n)
        throw SettingsError("\"delay\" must be a whole number of frames from 0 to " + std::to_string(INT_MAX) + ", not " +
                            ShownJson(v));
      s.delay = static_cast<int>(*n);
    } else if (key == "fail") {
      if (!v.is_array())
        throw SettingsError("\"fail\" must be a list of operation names (" + ListOfFailNames() +
                            "), not " + ShownJson(v));
      // Collected apart and then swapped in whole: the list replaces the base's failures rather
      // than adding to them. Over NoInventory, ["banner"] leaves only the banner failing, and []
      // leaves nothing failing. Repeated names collapse into one.
      std::set<std::string> fail;
      for (size_t i = 0; i < v.size(); ++i) {
        const json& name = v[i];
        if (!name.is_string() || !FailNames().count(name.get<std::string>()))
          throw SettingsError("\"fail\" entry " + std::to_string(i + 1) + " " + ShownJson(name) +
                              " is not an operation name (" + ListOfFailNames() + ")");
        fail.insert(name.get<std::string>());
      }
      s.fail = std::move(fail);
    } else if (key == "consent_status") {
      s.consent_status = ConsentCode(v, key);
    } else if (key == "consent_type") {
      s.consent_type = ConsentCode(v, key);
    } else if (key == "interstitial_ready") {
      if (!v.is_boolean())
        throw SettingsError("\"interstitial_ready\" must be true or false, not " + ShownJson(v));
      s.interstitial_ready = v.get<bool>();
    } else {
      throw SettingsError("unknown key " + Quoted(key) +
                          " (known: mode, delay, fail, consent_status, consent_type, "
                          "interstitial_ready)");
    }
  }
  return s;
}

AdsSettings ParseAdsSettingsText(const std::string& text, AdsSettings base) {
  json j;
  try {
    j = ParseOutsideJson(text);
  } catch (const OutsideJsonError& e) {
    throw SettingsError(std::string("ads settings are not valid JSON: ") + e.what());
  }
  return ApplyAdsSettings(j, std::move(base));
}

}  // namespace vellaro::sim
