#include "core/app_context.h"

namespace vellaro {

std::unique_ptr<AppData> AppData::Load(const std::string& assets_dir) {
  const std::string dir = assets_dir + "/content";
  return std::unique_ptr<AppData>(new AppData{InterfaceTexts::Load(dir + "/interface_texts.toml"),
                                              TestContent::Load(dir),
                                              RoundTable::Load(dir + "/rounds.toml"),
                                              AccessTexts::Load(dir + "/access_texts.toml"),
                                              PictureDescriptions::Load(dir + "/picture_descriptions.toml")});
}

AppContext& app_of(Runtime& rt) { return *static_cast<AppContext*>(rt.user()); }

}  // namespace vellaro
