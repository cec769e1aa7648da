/*
 * Turns argv into an Options value, or into an exit code when the process should end at once.
 * CLI11 fills local strings, and the checks after the parse copy them into Options, whose
 * optionals stay empty for whatever was not given. A refusal, whether CLI11's or one made here
 * through Bad, is a CLI::ParseError, so one handler prints it on one line and sets exit code 2.
 * Paths are only tested for being empty; whether they can be used shows later in the run.
 */
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>

#include "cli/numbers.h"
#include "data/content_file.h"

namespace vellaro::cli {

namespace {

// Printed at the end of --help. The limits are typed out, so 1000000000 and 1000000 must change
// along with kMaxFrame and kMaxCoordinate, and the exit codes along with the code that returns
// them. A closing parenthesis directly followed by a double quote would end the raw string early.
constexpr const char* kFooter = R"(Examples:
  vellaro                       open the window
  vellaro --headless --frames 130 --script docs/examples/menu.txt --trace /tmp/t.jsonl
                                run without a window, write a trace
  vellaro --headless --frames 300 --verbose
                                a run with its debug log on standard error (quiet without)
  vellaro --specimen /tmp/sheets
                                write every interface text of each language as a picture
  vellaro --store-shots /tmp/store
                                write every screen of every language as store pictures

Keys in the window: Escape or Backspace is the phone's back key; F11 switches full screen.
Keyboard play: Tab and Shift+Tab move a focus ring among the screen's controls, Enter or
Space acts on the focused one, 1 to 4 choose a round's picture.

Script (--script FILE): one event per line, FRAME COMMAND ARGS; '#' lines and blank lines
are ignored; LF, CRLF and CR end lines alike. FRAME is a whole number from 1 to 1000000000.
A script or --ads file holds at most 4 MiB; a JSON value at most 64 KiB, 64 levels deep.
  tap X Y, down X Y, up X Y   touch at (X, Y) in GUI units (600 x 1080), -1000000 to 1000000
  back                        the back key
  notify JSON                 a notification (one JSON object) for the ad manager
  ads JSON                    change the simulated ads settings (same keys as --ads)
  ui consent|decline|close    act on the simulated consent form or interstitial
  shot PATH                   write a PNG of that frame
  drawlist PATH               write that frame's drawing operations as JSON Lines
  state                       write a state entry to the trace
  a11y                        write the screen as assistive technology reads it to the trace
  key NAME                    a key of keyboard play: tab, shift+tab, enter, space, 1 to 4

Exit codes:
  0        normal end (frames done, or the app ended itself)
  1        no window could be opened
  2        bad command line, script or settings
  3        missing or unreadable asset
  4        an output (trace, log, frame times, shot, drawlist) could not be written, or
           the storage's "ry.dat" still could not be written as the run ended
  128+N    signal N stopped the run (the trace is flushed first))";

// ValidationError is a CLI::ParseError, so a check made after the parse is reported just like one
// of CLI11's own. Call it only inside the try of ParseCommandLine, which catches it.
[[noreturn]] void Bad(const std::string& message) { throw CLI::ValidationError(message); }

}  // namespace

// The checks run in a fixed order and the first to fail throws, so a line with several faults is
// reported for one of them. exit_code is written before each return and must not be null; an empty
// result means the process should end with that code.
std::optional<Options> ParseCommandLine(int argc, char** argv, int* exit_code) {
  CLI::App cli{"Vellaro: four picture quizzes about love.", "vellaro"};
  cli.footer(kFooter);
  cli.set_version_flag("--version", std::string("vellaro ") + VELLARO_VERSION);
  Options o;
  // Frames and seed are taken as text too, so WholeNumber alone decides what a number is, and
  // forms like +5 or 0x10 are refused. CLI11 keeps references to these strings and writes to them
  // during the parse, so they must live until it is done.
  std::string frames, seed, lang, device, storage, script, ads, trace, log, assets, specimen,
      store_shots, frame_times;
  cli.add_flag("--headless", o.headless, "no window, no pacing; software rendering offscreen");
  auto* f = cli.add_option("--frames", frames, "end after frame N (exit code 0), N from 1 to " +
                                                   std::to_string(kMaxFrame))
                ->type_name("N");
  auto* sc = cli.add_option("--script", script, "timed input, one event per line (below)")
                 ->type_name("FILE");
  auto* la = cli.add_option("--lang", lang, "what OsLanguage answers (may be empty)")
                 ->type_name("CODE");
  auto* de = cli.add_option("--device-id", device, "what DeviceId answers")->type_name("ID");
  auto* st = cli.add_option("--storage", storage, "the app's storage folder; created if missing (default: "
                                            "$XDG_DATA_HOME/vellaro/vellaro, else "
                                            "~/.local/share/vellaro/vellaro)")
                 ->type_name("DIR");
  auto* se = cli.add_option("--seed", seed,
                            "seed of the random source, 0 to 18446744073709551615 "
                            "(default: the clock)")
                 ->type_name("N");
  auto* ad = cli.add_option("--ads", ads, "JSON settings of the simulated ads service")
                 ->type_name("FILE");
  auto* tr = cli.add_option("--trace", trace, "write a JSON Lines trace to FILE")->type_name("FILE");
  auto* lo = cli.add_option("--log", log, "write the debug log to FILE (default: nowhere)")
                 ->type_name("FILE");
  cli.add_flag("--verbose", o.verbose, "write the debug log to standard error (also with --log)");
  // The default is only described here: o.assets stays empty and ResolveAssetsDir looks for the
  // folder.
  auto* as = cli.add_option("--assets", assets, "the assets folder (default: next to the "
                                                "executable, then the source tree)")
                 ->type_name("DIR");
  auto* sp = cli.add_option("--specimen", specimen, "write DIR/texts_<code>.png, say where, and exit")
                 ->type_name("DIR");
  auto* ss = cli.add_option("--store-shots", store_shots,
                            "play every screen of every language headless and write them at "
                            "1080 x 1944 as DIR/<code>/<nn>_<screen>.png, with a contact sheet "
                            "per language, and exit")
                 ->type_name("DIR");
  auto* ft = cli.add_option("--frame-times", frame_times,
                            "headless: write each frame's number, screen, work time and the time "
                            "of one memcpy of a frame, in ms, one frame a line")
                 ->type_name("FILE");
  // In CLI11 the calls for help and version are ParseErrors as well, so their handlers must stand
  // before the general one, which would turn them into exit code 2.
  try {
    cli.parse(argc, argv);
    // An option can be given and still hold an empty value, as with --trace "". That is refused
    // with "--trace: no file given" rather than passed on as a path that names nothing.
    auto given = [](CLI::Option* opt, const std::string& value, const char* what) {
      if (*opt && value.empty()) Bad(opt->get_name() + ": no " + what + " given");
      return bool(*opt);
    };
    if (*f) {
      auto n = WholeNumber(frames, 1, kMaxFrame);
      if (!n)
        Bad("--frames: expected a whole number from 1 to " + std::to_string(kMaxFrame) +
            ", got \"" + frames + "\"");
      // The largest frame let through, 1000000000, fits even a long of 32 bits, so the cast loses
      // nothing.
      o.frames = static_cast<long>(*n);
    }
    if (*se) {
      // The range is all of uint64_t, so only the form or an overflow can fail:
      // 18446744073709551616 is one too many and is refused.
      auto n = WholeNumber(seed, 0, UINT64_MAX);
      if (!n)
        Bad("--seed: expected a whole number from 0 to " + std::to_string(UINT64_MAX) +
            ", got \"" + seed + "\"");
      o.seed = static_cast<unsigned long>(*n);
    }
    if (given(sc, script, "file")) o.script = script;
    // Does not go through `given`: an empty code is a valid answer, and differs from o.lang left
    // unset.
    if (*la) o.lang = lang;
    // The bytes are compared unsigned, so those of UTF-8 letters, 0x80 and up, pass; as negative
    // chars they would count as below 0x20. An empty id passes and is kept.
    if (*de) {
      // The id goes into log lines and the trace: a line break or other control byte would
      // break them.
      for (unsigned char c : device)
        if (c < 0x20 || c == 0x7F) {
          static const char* kHex = "0123456789ABCDEF";
          // The upper and lower four bits pick one digit each: byte 27 gives 1 and B, so the
          // message says 0x1B and does not hold the raw byte.
          Bad(std::string("--device-id: control character 0x") + kHex[c >> 4] + kHex[c & 15] +
              " is not allowed");
        }
      o.device_id = device;
    }
    if (given(st, storage, "folder")) o.storage = storage;
    if (given(ad, ads, "file")) o.ads = ads;
    if (given(tr, trace, "file")) o.trace = trace;
    if (given(lo, log, "file")) o.log = log;
    if (given(as, assets, "folder")) o.assets = assets;
    if (given(sp, specimen, "folder")) o.specimen = specimen;
    if (given(ss, store_shots, "folder")) o.store_shots = store_shots;
    // Each writes its pictures and ends the run: given both, one would be silently skipped.
    if (o.specimen && o.store_shots) Bad("--specimen and --store-shots: give one of them, not both");
    if (given(ft, frame_times, "file")) {
      // The parse is over by now, so --headless counts wherever it stood on the line.
      if (!o.headless) Bad("--frame-times: needs --headless");
      o.frame_times = frame_times;
    }
  } catch (const CLI::CallForHelp& e) {
    *exit_code = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::CallForVersion& e) {
    *exit_code = cli.exit(e);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // The message may quote what was given, line breaks and all: it stays one line.
    std::cerr << "vellaro: " << ShownKey(e.what()) << " (see --help)\n";
    *exit_code = 2;
    return std::nullopt;
  }
  *exit_code = 0;
  return o;
}

}  // namespace vellaro::cli
