/*
 * Fills AppData one content file per part, so loading at once and loading in steps share one path,
 * and recovers the shared context from a runtime.
 */
#include "core/app_context.h"

namespace vellaro {

std::unique_ptr<AppData> AppData::Load(const std::string& assets_dir) {
  auto data = std::make_unique<AppData>();
  for (std::size_t part = 0; part < kParts; ++part) data->LoadPart(part, assets_dir);
  return data;
}

void AppData::LoadPart(std::size_t part, const std::string& assets_dir) {
  const std::string dir = assets_dir + "/content";
  switch (part) {
    case 0: texts = InterfaceTexts::Load(dir + "/interface_texts.toml"); break;
    case 7: rounds = RoundTable::Load(dir + "/rounds.toml"); break;
    case 8: access = AccessTexts::Load(dir + "/access_texts.toml"); break;
    case 9: descriptions = PictureDescriptions::Load(dir + "/picture_descriptions.toml"); break;
    // Part 1 becomes index 0; a number past 9 would land here too.
    default: content.LoadLanguage(dir, part - 1); break;  // 1 to 6: the six languages' tests
  }
}

// Unchecked cast: the user pointer must already hold an AppContext.
AppContext& app_of(Runtime& rt) { return *static_cast<AppContext*>(rt.user()); }

}  // namespace vellaro
