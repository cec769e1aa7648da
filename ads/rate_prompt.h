#pragma once
// The rate prompt: the test-selection screen's trigger that decides whether it opens.
#include "platform/runtime/runtime.h"

namespace vellaro {

// Runs as the last step of the test-selection screen's entry.
void rate_prompt_trigger(Runtime& rt);

}  // namespace vellaro
