#pragma once
// An AccessView as the trace and the page read it: {"screen":…,"items":[{"role":…,"name":…,
// "box":[x,y,w,h],"action":"tap X Y","key":N}, …]}; "action" only on a control, "key" only where
// a digit acts on it.
#include <nlohmann/json.hpp>

#include "platform/access.h"

namespace vellaro::trace {

nlohmann::ordered_json AccessJson(const AccessView& view);

}  // namespace vellaro::trace
