#pragma once
// Reading a content file (TOML) and naming places in it: "PATH:LINE" wherever a line is known.
#include <string>

#include <toml++/toml.h>

namespace vellaro {

// Reads and parses `path`; throws ContentError "PATH: problem" when it cannot be read (missing,
// a folder, too large) and "PATH:LINE: problem" for a TOML syntax error.
toml::table ReadContentFile(const std::string& path);

// "PATH:LINE" of `node`, or "PATH" when the node has no known place (0 lines, or none).
std::string PlaceOf(const std::string& path, const toml::node* node);

// The kind of a TOML value as a message says it: "a text", "a whole number", "a table", ...
std::string KindOf(const toml::node& node);

}  // namespace vellaro
