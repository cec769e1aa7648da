#pragma once
// What the app's objects share: the loaded texts and tables, app_globals and the pen.
#include <memory>
#include <string>

#include "core/app_globals.h"
#include "data/access_texts.h"
#include "data/interface_texts.h"
#include "data/picture_descriptions.h"
#include "data/round_table.h"
#include "data/styles.h"
#include "data/test_content.h"
#include "platform/runtime/runtime.h"

namespace vellaro {

// Everything the app reads from its content files, loaded once at start.
struct AppData {
  InterfaceTexts texts;
  TestContent content;
  RoundTable rounds;
  AccessTexts access;
  PictureDescriptions descriptions;
  // Reads DIR/content/*; throws ContentError naming the file and the item.
  static std::unique_ptr<AppData> Load(const std::string& assets_dir);
  // The same in kParts parts, one file each, read in order 0 to kParts - 1 (the page reads a few
  // at a time between tasks).
  static constexpr std::size_t kParts = 10;
  void LoadPart(std::size_t part, const std::string& assets_dir);
};

struct AppContext {
  const AppData& data;
  app_globals globals;
  Pen pen;
  // interface_text: the text of `key` in the current language.
  const std::string& interface_text(const std::string& key) const {
    return data.texts.text(key, globals.idioma);
  }
  // What assistive technology calls `key` (data/access_texts.h) in the current language.
  const std::string& access_text(const std::string& key) const { return data.access.text(key, globals.idioma); }
};

AppContext& app_of(Runtime& rt);

// The region of a "tap anywhere" rule: the whole GUI space.
inline constexpr TouchBox kWholeScreen{0, 0, 600, 1080};

// Base of the app's object kinds: reaches the shared context and the platform.
class AppObject : public Object {
 protected:
  AppContext& app() const { return app_of(rt()); }
  app_globals& g() const { return app().globals; }
  Platform& pf() const { return rt().platform(); }
};

}  // namespace vellaro
