#include "data/page_texts.h"

#include <algorithm>

#include <toml++/toml.h>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"

namespace vellaro {

const std::vector<std::string> kPageKeys = {"lang_tag", "loading", "failed",     "retry",
                                            "copied",   "upright", "start_again"};

PageTexts PageTexts::Load(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  PageTexts t;
  for (const auto& [key, node] : doc) {
    const std::string name(key.str());
    const std::string shown = ShownKey(name);
    if (std::find(kPageKeys.begin(), kPageKeys.end(), name) == kPageKeys.end())
      throw ContentError(PlaceOf(path, &node) + ": unknown entry " + shown);
    const auto* entry = node.as_table();
    if (!entry)
      throw ContentError(PlaceOf(path, &node) + ": entry " + shown + " is " + KindOf(node) + ", not a table");
    for (const auto& [lang, v] : *entry)
      if (std::find(kLanguages.begin(), kLanguages.end(), lang.str()) == kLanguages.end())
        throw ContentError(PlaceOf(path, &v) + ": entry " + shown + " has an unknown language " +
                           ShownKey(lang.str()));
    std::array<std::string, 6> texts;
    for (size_t i = 0; i < kLanguages.size(); ++i) {
      const std::string lang(kLanguages[i]);
      const toml::node* v = entry->get(lang);
      if (!v) throw ContentError(PlaceOf(path, entry) + ": entry " + shown + " has no \"" + lang + "\" text");
      if (!v->is_string())
        throw ContentError(PlaceOf(path, v) + ": entry " + shown + " \"" + lang + "\" is " + KindOf(*v) +
                           ", not a text");
      texts[i] = *v->value<std::string>();
      if (texts[i].empty())
        throw ContentError(PlaceOf(path, v) + ": entry " + shown + " \"" + lang + "\" is empty");
    }
    t.table_[name] = std::move(texts);
  }
  for (const auto& k : kPageKeys)
    if (!t.table_.count(k)) throw ContentError(path + ": entry " + k + " is missing");
  return t;
}

const std::string& PageTexts::text(const std::string& key, const std::string& idioma) const {
  return table_.at(key)[language_index(idioma)];
}

}  // namespace vellaro
