#include "cli/options.h"

#include <CLI/CLI.hpp>

namespace vellaro::cli {

std::optional<Options> ParseCommandLine(int argc, char** argv, int* exit_code) {
  CLI::App cli{"Vellaro: four picture quizzes about love.", "vellaro"};
  Options o;
  std::string lang, device, storage, script, ads, trace, log, assets, specimen, store_shots;
  long frames = 0;
  unsigned long seed = 0;
  cli.add_flag("--headless", o.headless, "no window, no pacing; software rendering offscreen");
  auto* f = cli.add_option("--frames", frames, "end after frame N (exit code 0)")
                ->check(CLI::PositiveNumber);
  auto* sc = cli.add_option("--script", script, "timed input, one event per line");
  auto* la = cli.add_option("--lang", lang, "what OsLanguage answers (may be empty)");
  auto* de = cli.add_option("--device-id", device, "what DeviceId answers");
  auto* st = cli.add_option("--storage", storage, "the app's storage folder; created if missing");
  auto* se = cli.add_option("--seed", seed, "seed of the random source (default: the clock)");
  auto* ad = cli.add_option("--ads", ads, "JSON settings of the simulated ads service");
  auto* tr = cli.add_option("--trace", trace, "write a JSON Lines trace to FILE");
  auto* lo = cli.add_option("--log", log, "the debug log file (default: standard error)");
  auto* as = cli.add_option("--assets", assets, "the assets folder");
  auto* sp = cli.add_option("--specimen", specimen, "write DIR/texts_<code>.png and exit");
  auto* ss = cli.add_option("--store-shots", store_shots,
                            "write every screen of every language at 1080 x 1944 into DIR and exit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    *exit_code = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    std::cerr << "vellaro: " << e.what() << " (see --help)\n";
    *exit_code = 2;
    return std::nullopt;
  }
  if (*f) o.frames = frames;
  if (*sc) o.script = script;
  if (*la) o.lang = lang;
  if (*de) o.device_id = device;
  if (*st) o.storage = storage;
  if (*se) o.seed = seed;
  if (*ad) o.ads = ads;
  if (*tr) o.trace = trace;
  if (*lo) o.log = log;
  if (*as) o.assets = assets;
  if (*sp) o.specimen = specimen;
  if (*ss) o.store_shots = store_shots;
  *exit_code = 0;
  return o;
}

}  // namespace vellaro::cli
