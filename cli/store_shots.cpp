#include "cli/store_shots.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/run.h"
#include "core/app_context.h"
#include "data/content_error.h"
#include "data/languages.h"
#include "platform/sdl/pictures/contact_sheet.h"

namespace vellaro::cli {

namespace fs = std::filesystem;

namespace {

constexpr double kScale = 1.8;  // 600 x 1080 GUI units drawn at 1080 x 1944 pixels

// One road: the script lines of a run and the pictures it takes, in road order.
struct Road {
  std::ostringstream script;
  std::vector<std::string> shots;
  void Shot(long frame, const std::string& dir, const std::string& name) {
    const std::string path = (fs::path(dir) / (name + ".png")).string();
    script << frame << " shot " << path << "\n";
    shots.push_back(path);
  }
};

// The main road: splash, menu, exit dialog, test selection, the instructions of test 1, a
// round with its answer marked, the result of answering by the heaviest weight, the options
// overlay. Frame numbers follow the app's own timeline (splash 102 frames, transitions of
// ten frames each way, input enabled 20 / 15 / 30 frames after entry).
Road MainRoad(const RoundTable& rounds, const std::string& dir) {
  Road r;
  r.Shot(95, dir, "01_splash");
  r.Shot(140, dir, "02_main_menu");
  r.script << "150 back\n";
  r.Shot(165, dir, "03_exit_dialog");
  r.script << "170 back\n"     // closes the dialog: the menu is made anew
           << "195 tap 300 700\n";
  r.Shot(225, dir, "04_test_selection");
  r.script << "230 tap 300 330\n";
  r.Shot(265, dir, "05_instructions");
  r.script << "270 tap 300 600\n";
  const double ox[4] = {155, 445, 155, 445}, oy[4] = {450, 450, 750, 750};
  long press = 295;
  for (int round = 1; round <= 10; ++round, press += 55) {
    const Row* row = rounds.row(1, round);
    size_t pick = 0;
    for (size_t b = 0; b < 4; ++b)
      if ((*row)[b].weight == 4) pick = b;
    r.script << press << " tap " << ox[pick] << " " << oy[pick] << "\n";
    if (round == 2) r.Shot(press + 12, dir, "06_round");
  }
  const long result = press - 55 + 40;  // the last answer's transition switches here
  r.Shot(result + 40, dir, "07_result");
  r.script << result + 45 << " tap 552 48\n";  // the options icon
  r.Shot(result + 60, dir, "09_options");
  return r;
}

// The rate prompt comes on the seventh visit to the test selection: seven round trips from
// the main menu, each tap waiting for the menu's input to be enabled again.
Road PromptRoad(const std::string& dir) {
  Road r;
  long tap = 125;
  for (int visit = 1; visit <= 7; ++visit, tap += 50) {
    r.script << tap << " tap 300 700\n";
    if (visit == 7) break;
    r.script << tap + 20 << " back\n";
  }
  r.Shot(tap + 25, dir, "08_rate_prompt");
  return r;
}

// Writes a work file whole; false (with the reason in *err) when it could not be.
bool WriteWorkFile(const std::string& path, const std::string& text, std::string* err) {
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) return true;
  *err = "cannot write " + path + " (" + (errno != 0 ? std::strerror(errno) : "write error") + ")";
  return false;
}

}  // namespace

int WriteStoreShots(const Options& base, const std::string& dir) {
  std::unique_ptr<AppData> data;
  try {
    data = AppData::Load(ResolveAssetsDir(base));
  } catch (const ContentError& e) {
    std::cerr << "vellaro: " << e.what() << "\n";
    return 3;
  }
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    std::cerr << "vellaro: cannot make " << dir << ": " << ec.message() << "\n";
    return 4;
  }
  // The roads' work folder is one this run makes: a folder of the user's of that name (.roads)
  // is left alone and the next free name (.roads.1, ...) taken.
  fs::path work = fs::path(dir) / ".roads";
  for (int n = 1; !fs::create_directory(work, ec); ++n) {
    if ((ec && ec != std::errc::file_exists) || n > 1000) {
      std::cerr << "vellaro: cannot make " << work.string() << ": "
                << (ec && ec != std::errc::file_exists ? ec.message() : "every name is taken") << "\n";
      return 4;
    }
    work = fs::path(dir) / (".roads." + std::to_string(n));
  }
  const struct Removed {
    const fs::path& work;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(work, ignored);
    }
  } removed{work};
  for (std::string_view code_view : kLanguages) {
    const std::string code(code_view);
    const std::string out = (fs::path(dir) / code).string();
    if (fs::create_directories(out, ec); ec) {
      std::cerr << "vellaro: cannot make " << out << ": " << ec.message() << "\n";
      return 4;
    }
    std::vector<std::string> pictures;
    int n = 0;
    std::vector<Road> roads;
    roads.push_back(MainRoad(data->rounds, out));
    roads.push_back(PromptRoad(out));
    for (Road& road : roads) {
      fs::remove_all(work / "storage", ec);  // a fresh storage folder: no marker from an earlier road
      const std::string script = (work / "road.txt").string();
      std::string err;
      if (!WriteWorkFile(script, road.script.str(), &err)) {
        std::cerr << "vellaro: " << err << "\n";
        return 4;
      }
      Options o = base;
      o.store_shots.reset();
      o.headless = true;
      o.lang = code;
      o.seed = 20261230 + static_cast<unsigned long>(n++);
      o.storage = (work / "storage").string();
      o.script = script;
      o.log = (work / "log.txt").string();
      o.trace.reset();
      o.frames.reset();
      o.ads = (work / "ads.json").string();
      if (!WriteWorkFile(*o.ads, R"({"mode":"manual"})", &err)) {  // no test adverts in store pictures
        std::cerr << "vellaro: " << err << "\n";
        return 4;
      }
      o.output_scale = kScale;
      o.draw_shot_frames_only = true;
      o.process_ends_after = false;  // the next road's run follows in this process
      if (int code_run = Run(o); code_run != 0) return code_run;
      pictures.insert(pictures.end(), road.shots.begin(), road.shots.end());
    }
    std::sort(pictures.begin(), pictures.end());
    std::string err;
    const std::string sheet = (fs::path(dir) / ("contact_" + code + ".png")).string();
    if (!sdl::WriteContactSheet(pictures, sheet, 5, 216, &err)) {
      std::cerr << "vellaro: " << err << "\n";
      return 4;
    }
    std::cout << "vellaro: " << pictures.size() << " store pictures in " << out << ", sheet " << sheet << "\n";
  }
  return 0;
}

}  // namespace vellaro::cli
