#pragma once
// Specimen sheets: every interface text of a language drawn in its own font, scale and style.
#include <string>

namespace vellaro::cli {

// Writes DIR/texts_<code>.png for each language; returns the exit code.
int WriteSpecimens(const std::string& assets_dir, const std::string& dir);

}  // namespace vellaro::cli
