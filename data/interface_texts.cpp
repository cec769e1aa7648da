/*
 * Loads the interface texts into a map from key to six texts and serves them by key and language.
 * Load refuses unlisted keys, checks each text through ReadLanguageEntry, then requires the full
 * key list, so a lookup of a listed key cannot fail on a loaded table.
 */
#include "data/interface_texts.h"

#include <algorithm>

#include <toml++/toml.h>

#include "data/content_error.h"
#include "data/content_file.h"
#include "data/languages.h"

namespace vellaro {

// Works as both whitelist and checklist: a key added here makes Load fail until the content file
// has it, and one removed here makes its leftover entry an error.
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
    // A key the app does not know is a typo: its texts would never show.
    if (std::find(kInterfaceKeys.begin(), kInterfaceKeys.end(), name) == kInterfaceKeys.end())
      throw ContentError(PlaceOf(path, &node) + ": unknown entry " + shown);
    // As the test files: what the fonts cannot draw would show as boxes.
    auto texts = ReadLanguageEntry(path, shown, node, TableTextProblem);
    t.table_[name] = std::move(texts);
  }
  for (const auto& k : kInterfaceKeys)
    if (!t.table_.count(k)) throw ContentError(path + ": entry " + k + " is missing");
  return t;
}

const std::string& InterfaceTexts::text(const std::string& key, const std::string& idioma) const {
  return table_.at(key)[language_index(idioma)];
}

// The order is the map's, sorted by key, not that of the file or of kInterfaceKeys.
std::vector<std::string> InterfaceTexts::keys() const {
  std::vector<std::string> out;
  for (const auto& [k, v] : table_) out.push_back(k);
  return out;
}

// The round is not range-checked: 3 gives "3/10", and 11 would give "11/10".
std::string txt_round_counter(int round) { return std::to_string(round) + "/10"; }

}  // namespace vellaro
