/*
 * Loads the spoken names into a map of six texts per key and looks them up by key and language.
 * Loading checks both ways: an entry must be a listed key, and then each listed key must be
 * present, so a loaded table answers for all of them.
 */
#include "data/access_texts.h"

#include <algorithm>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"

namespace vellaro {

const std::vector<std::string> kAccessKeys = {"back",      "options",   "continue", "start_test",
                                              "other_test", "app_link1", "app_link2"};

AccessTexts AccessTexts::Load(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  AccessTexts t;
  for (const auto& [key, node] : doc) {
    const std::string name(key.str());
    const std::string shown = ShownKey(name);
    if (std::find(kAccessKeys.begin(), kAccessKeys.end(), name) == kAccessKeys.end())
      throw ContentError(PlaceOf(path, &node) + ": unknown entry " + shown);
    // The returned tail is appended right after the language's closing quote, hence the leading
    // space or colon.
    t.table_[name] = ReadLanguageEntry(path, shown, node, [](const std::string& text) {
      if (text.empty()) return std::string(" is empty");
      const std::string problem = CharacterProblem(text);
      return problem.empty() ? problem : ": " + problem;
    });
  }
  for (const auto& k : kAccessKeys)
    if (!t.table_.count(k)) throw ContentError(path + ": entry " + k + " is missing");
  return t;
}

const std::string& AccessTexts::text(const std::string& key, const std::string& idioma) const {
  return table_.at(key)[language_index(idioma)];
}

}  // namespace vellaro
