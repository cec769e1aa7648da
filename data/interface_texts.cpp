#include "data/interface_texts.h"

#include <algorithm>

#include <toml++/toml.h>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"

namespace vellaro {

const std::vector<std::string> kInterfaceKeys = {
    "txt_menu_test1",       "txt_menu_test2",       "txt_menu_test3",  "txt_menu_test4",
    "txt_select_test",      "txt_test_title1",      "txt_test_title2", "txt_test_title3",
    "txt_test_title4",      "txt_title_word1",      "txt_title_word2", "txt_title_word3",
    "txt_menu_description", "txt_try_another_app",  "txt_exit",        "txt_yes",
    "txt_no",               "txt_rate_prompt_line1", "txt_rate_prompt_line2", "txt_rate_us",
    "txt_more_apps",        "txt_share_app",        "txt_share_message"};

InterfaceTexts InterfaceTexts::Load(const std::string& path) {
  const toml::table doc = ReadContentFile(path);
  InterfaceTexts t;
  for (const auto& [key, node] : doc) {
    const std::string name(key.str());
    const std::string shown = ShownKey(name);
    const auto* entry = node.as_table();
    if (!entry)
      throw ContentError(PlaceOf(path, &node) + ": entry " + shown + " is " + KindOf(node) +
                         ", not a table");
    // A key that is no language is a typo (a text that would never show): refused.
    for (const auto& [lang_key, lang_node] : *entry)
      if (std::find(kLanguages.begin(), kLanguages.end(), lang_key.str()) == kLanguages.end())
        throw ContentError(PlaceOf(path, &lang_node) + ": entry " + shown + " has an unknown key " +
                           ShownKey(lang_key.str()) + " (known: es, tr, fr, it, pt, en)");
    std::array<std::string, 6> texts;
    for (size_t i = 0; i < kLanguages.size(); ++i) {
      const std::string lang(kLanguages[i]);
      const toml::node* v = entry->get(lang);
      if (!v) throw ContentError(PlaceOf(path, entry) + ": entry " + shown + " has no \"" + lang + "\" text");
      if (!v->is_string())
        throw ContentError(PlaceOf(path, v) + ": entry " + shown + " \"" + lang + "\" is " +
                           KindOf(*v) + ", not a text");
      texts[i] = *v->value<std::string>();
      // As the test files: what the fonts cannot draw would show as boxes.
      if (const std::string problem = CharacterProblem(texts[i]); !problem.empty())
        throw ContentError(PlaceOf(path, v) + ": entry " + shown + " \"" + lang + "\": " + problem);
    }
    t.table_[name] = std::move(texts);
  }
  for (const auto& k : kInterfaceKeys)
    if (!t.table_.count(k)) throw ContentError(path + ": entry " + k + " is missing");
  return t;
}

const std::string& InterfaceTexts::text(const std::string& key, const std::string& idioma) const {
  return table_.at(key)[language_index(idioma)];
}

std::vector<std::string> InterfaceTexts::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : table_) out.push_back(k);
  return out;
}

std::string txt_round_counter(int round) { return std::to_string(round) + "/10"; }

}  // namespace vellaro
