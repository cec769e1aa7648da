/*
 * Turns an accessibility view into ordered JSON, keeping the items in the view's order and the
 * keys in the order they are assigned here.
 */
#include "platform/trace/access_json.h"

#include <cmath>

namespace vellaro::trace {

namespace {
// Whole numbers print without a decimal point.
nlohmann::ordered_json Number(double v) {
  // 12.0 prints as 12 and 12.5 stays 12.5; the 1e9 bound keeps the cast within even a 32-bit long.
  if (v == std::floor(v) && std::abs(v) < 1e9) return static_cast<long>(v);
  return v;
}
}  // namespace

nlohmann::ordered_json AccessJson(const AccessView& view) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  for (const AccessItem& it : view.items) {
    nlohmann::ordered_json j;
    j["role"] = it.role;
    j["name"] = it.name;
    j["box"] = {Number(it.x), Number(it.y), Number(it.w), Number(it.h)};
    // The cast drops the fraction, so a tap at 99.7, 40 reads "tap 99 40".
    if (it.tap)
      j["action"] = "tap " + std::to_string(static_cast<long>(it.tap->first)) + " " +
                    std::to_string(static_cast<long>(it.tap->second));
    if (it.key) j["key"] = it.key;
    items.push_back(std::move(j));
  }
  nlohmann::ordered_json out;
  out["screen"] = view.screen;
  out["items"] = std::move(items);
  return out;
}

}  // namespace vellaro::trace
