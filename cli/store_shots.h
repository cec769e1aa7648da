#pragma once
// Store pictures: scripted roads through the app, every screen of every language at 1.8 scale.
#include <string>

#include "cli/options.h"

namespace vellaro::cli {

// Writes DIR/<code>/<nn>_<screen>.png for each language and DIR/contact_<code>.png, playing
// the app headless; returns the exit code.
int WriteStoreShots(const Options& base, const std::string& dir);

}  // namespace vellaro::cli
