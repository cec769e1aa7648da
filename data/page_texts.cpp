/*
 * Loads the page texts into a map from key to six language texts and checks the keys both ways:
 * unknown ones are refused while reading, and a second pass finds the missing ones. Lookups then
 * pick the slot with language_index, so an unlisted code reads the English text.
 */
#include "data/page_texts.h"

#include <algorithm>

#include <toml++/toml.h>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"

namespace vellaro {

const std::vector<std::string> kPageKeys = {"lang_tag", "loading",      "failed", "retry",       "copied",
                                            "upright",  "start_again",  "install", "install_hint", "close",
                                            "update_ready"};

PageTexts PageTexts::Load(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  PageTexts t;
  for (const auto& [key, node] : doc) {
    const std::string name(key.str());
    const std::string shown = ShownKey(name);
    if (std::find(kPageKeys.begin(), kPageKeys.end(), name) == kPageKeys.end())
      throw ContentError(PlaceOf(path, &node) + ": unknown entry " + shown);
    // Checked as the interface texts are: the app draws one, the page shows the others.
    auto texts = ReadLanguageEntry(path, shown, node, [](const std::string& text) {
      return text.empty() ? std::string(" is empty") : TableTextProblem(text);
    });
    t.table_[name] = std::move(texts);
  }
  // With unknown keys already refused, a missing key is the one way the table can still differ
  // from kPageKeys.
  for (const auto& k : kPageKeys)
    if (!t.table_.count(k)) throw ContentError(path + ": entry " + k + " is missing");
  return t;
}

const std::string& PageTexts::text(const std::string& key, const std::string& idioma) const {
  return table_.at(key)[language_index(idioma)];
}

}  // namespace vellaro
