/*
 * Draws one tall picture per language with the interface texts stacked from top to bottom, and
 * saves each as a PNG. WriteSpecimens loads the texts, opens a single headless backend and reuses
 * it for each language, calling DrawSheet and then SavePng. DrawSheet walks kItems with a running
 * y, so the table's order and heights decide the layout. The first failure ends the work with its
 * exit code, and sheets saved before it stay on disk.
 */
#include "cli/specimen.h"

#include <filesystem>
#include <iostream>

#include "cli/stop_signal.h"
#include "core/app_context.h"
#include "data/content_error.h"
#include "data/languages.h"
#include "data/styles.h"
#include "platform/sdl/asset_error.h"
#include "platform/sdl/sdl_backend.h"

namespace vellaro::cli {

namespace {

// Must hold all of kItems: from the start at 20 the heights add up to 1818, and the closing
// counter sits at 1843. Taller or additional items need this raised as well.
constexpr int kSheetHeight = 1900;

enum class Look { title4, title3, body3, plain_on_button };

// One text of the sheet: `key` finds it in the language's texts, and `look` picks the drawing
// branch in DrawSheet.
struct Item {
  const char* key;
  const char* font;
  double scale;
  Look look;
  double height;             // room the item takes on the sheet
  const char* picture = "";  // drawn under the text, as in the app
};

// In the order a user meets them.
const Item kItems[] = {
    {"txt_title_word1", "fnt_titulo", 1.3, Look::title4, 0},
    {"txt_title_word2", "fnt_texto", 1, Look::title4, 0},
    {"txt_title_word3", "fnt_chuli", 1, Look::title4, 150},
    {"txt_menu_description", "fnt_texto", 0.7, Look::body3, 190},
    {"txt_try_another_app", "fnt_titulo", 1, Look::title4, 110},
    {"txt_exit", "fnt_titulo", 0.8, Look::title4, 110, "btn_no_app"},
    {"txt_select_test", "fnt_titulo", 1.1, Look::title4, 70},
    {"txt_menu_test1", "fnt_texto", 0.7, Look::plain_on_button, 140, "spr_menu1"},
    {"txt_menu_test2", "fnt_texto", 0.7, Look::plain_on_button, 140, "spr_menu2"},
    {"txt_menu_test3", "fnt_texto", 0.7, Look::plain_on_button, 140, "spr_menu3"},
    {"txt_menu_test4", "fnt_texto", 0.7, Look::plain_on_button, 140, "spr_menu4"},
    {"txt_test_title1", "fnt_titulo", 1.1, Look::title4, 62},
    {"txt_test_title2", "fnt_titulo", 1.1, Look::title4, 62},
    {"txt_test_title3", "fnt_titulo", 1.1, Look::title4, 62},
    {"txt_test_title4", "fnt_titulo", 1.1, Look::title4, 62},
    {"txt_rate_prompt_line1", "fnt_titulo", 0.8, Look::title3, 50},
    {"txt_rate_prompt_line2", "fnt_titulo", 0.8, Look::title3, 60},
    {"txt_yes", "fnt_titulo", 0.7, Look::title3, 45},
    {"txt_no", "fnt_titulo", 0.7, Look::title3, 55},
    {"txt_rate_us", "fnt_titulo", 0.9, Look::title3, 50},
    {"txt_more_apps", "fnt_titulo", 0.9, Look::title3, 50},
    {"txt_share_app", "fnt_titulo", 0.9, Look::title3, 50},
};

void DrawSheet(sdl::SdlBackend& c, const AppData& data, const std::string& code) {
  c.BeginFrame();
  c.SetTextLanguage(code);
  // Runs for y 0 and 1080, which centres two backgrounds at 540 and 1620 to cover the sheet.
  for (int y = 0; y < kSheetHeight; y += 1080) c.Sprite("fondo_room_menu", 300, y + 540, 1, 1, 1);
  // The screen's edges: whatever crosses these lines does not fit.
  c.Line(0.5, 0, 0.5, kSheetHeight, 1, kGrey, 1);
  c.Line(599.5, 0, 599.5, kSheetHeight, 1, kGrey, 1);
  Pen pen;
  double y = 20;
  for (const Item& it : kItems) {
    const std::string& text = data.texts.text(it.key, code);
    // A text the language lacks takes no room, and its picture is left out too.
    if (text.empty()) continue;
    std::string font = it.font;
    double scale = it.scale;
    // The table holds one font and scale for all languages, so the Turkish exception is made here,
    // on copies.
    if (std::string(it.key) == "txt_title_word3" && code == "tr") {
      font = "fnt_titulo";
      scale = 1.2;
    }
    // Items are centred in their own room: with y at 170 and a height of 190 the centre is 265,
    // and the next item starts at 360.
    double cy = y + it.height / 2;
    // Drawn before the text, which would otherwise be covered.
    if (*it.picture) c.Sprite(it.picture, 300, cy, 1, 1, 1);
    switch (it.look) {
      case Look::title4: title_style(c, pen, 300, cy, text, font, scale, 4); break;
      case Look::title3: title_style(c, pen, 300, cy, text, font, scale, 3); break;
      case Look::body3:
        // The pen is shared by the whole sheet, so font and alignment are set here rather than
        // taken from whatever was drawn before.
        pen.font = font;
        pen.halign = HAlign::center;
        pen.valign = VAlign::middle;
        body_style(c, pen, 300, cy, text, scale, kShadow3, kFace0);
        break;
      case Look::plain_on_button: {
        TextDraw t;
        t.text = text;
        t.font = font;
        t.x = 300;
        t.y = cy;
        t.xscale = t.yscale = scale;
        t.color = kBlack;
        c.Text(t);
        break;
      }
    }
    y += it.height;
  }
  // The round counter and a share message close the sheet.
  pen.font = "fnt_texto";
  body_style(c, pen, 300, y + 25, "10/10", 0.6, kShadow2, kFace0);
}

}  // namespace

int WriteSpecimens(const std::string& assets_dir, const std::string& dir) {
  // Declared outside the try because the loop below still needs both after loading.
  std::unique_ptr<AppData> data;
  std::unique_ptr<sdl::SdlBackend> backend;
  try {
    data = AppData::Load(assets_dir);
    sdl::BackendOptions opt;
    opt.headless = true;
    opt.assets_dir = assets_dir;
    // The backend's height has to match the one DrawSheet lays out for, or the lower items would
    // be cut off.
    opt.height = kSheetHeight;
    backend = sdl::SdlBackend::Create(opt);
  } catch (const ContentError& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 3;
  } catch (const sdl::AssetError& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 3;
  }
  std::error_code ec;
  // A folder that already exists is no error, so a second run writes into the same place.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "vellaro: specimen folder " << dir << ": " << ec.message() << "\n";
    return 4;
  }
  std::string names;
  for (auto code : kLanguages) {
    // SIGINT, for example, is 2 and gives 130. Sheets already saved remain.
    if (const int sig = StopSignal()) return 128 + sig;  // a stop signal ends it between sheets
    DrawSheet(*backend, *data, std::string(code));
    const std::string path = (std::filesystem::path(dir) / ("texts_" + std::string(code) + ".png")).string();
    std::string err;
    if (!backend->SavePng(path, &err)) {
      std::cerr << "vellaro: " << err << "\n";
      return 4;
    }
    names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
  }
  // Reached only when each language's sheet was saved, so the size of kLanguages is the number
  // written.
  std::cout << "vellaro: " << std::size(kLanguages) << " specimen sheets in " << dir << ": " << names << "\n";
  return 0;
}

}  // namespace vellaro::cli
