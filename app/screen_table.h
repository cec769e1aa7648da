#pragma once
// The table that makes each screen's own objects.
#include "core/screens.h"
#include "platform/runtime/runtime.h"

namespace vellaro {

// Names, backgrounds and own-object lists of the six screens.
ScreenTable app_screens();

}  // namespace vellaro
