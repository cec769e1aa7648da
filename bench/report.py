#!/usr/bin/env python3
"""Runs the frame benchmarks once and writes two sections of docs/PERFORMANCE.md with the ratios
of that run: text drawing, and the frames of a real script screen by screen.

Usage: /usr/bin/python3 bench/report.py BUILD_DIR   (the build holding vellaro_bench)
"""
import json
import os
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from doc_section import replace_section  # noqa: E402

out_file = os.path.join(build, "bench_report.json")
subprocess.run(
    [os.path.join(build, "vellaro_bench"), "--benchmark_repetitions=7",
     "--benchmark_report_aggregates_only=true", "--benchmark_out_format=json",
     "--benchmark_out=" + out_file],
    check=True, capture_output=True, text=True)
medians = [b for b in json.load(open(out_file))["benchmarks"] if b.get("aggregate_name") == "median"]
runs = {b["run_name"]: b["real_time"] / 1000.0 for b in medians}  # in ms
replay = next(b for b in medians if b["run_name"].startswith("BM_ReplayTour"))

empty = runs["BM_EmptyFrame"]
copy = runs["BM_FullScreenPicture"] - empty          # one full-screen picture, clear excluded
menu_text = runs["BM_MainMenu119_Atlas"] - runs["BM_FullScreenPicture"]
menu_changing = runs["BM_MainMenu119_Changing"] - runs["BM_FullScreenPicture"]
result_text = runs["BM_ResultScreen_Atlas"] - empty
result_changing = runs["BM_ResultScreen_Changing"] - empty
title = runs["BM_Title39_Atlas"] - empty
menu_plain = runs["BM_MainMenu119_Straightforward"] - runs["BM_FullScreenPicture"]
result_plain = runs["BM_ResultScreen_Straightforward"] - empty

rows = [
    ("empty frame (clear to black)", runs["BM_EmptyFrame"]),
    ("one full-screen 600 x 1080 picture (clear included)", runs["BM_FullScreenPicture"]),
    ("one title, 39 copies (ours, repeated: one composed run)", runs["BM_Title39_Atlas"]),
    ("one title, 39 copies (ours, changing every frame: atlases only)", runs["BM_Title39_Changing"]),
    ("one title, 39 copies (straightforward)", runs["BM_Title39_Straightforward"]),
    ("result-screen text (ours, repeated)", runs["BM_ResultScreen_Atlas"]),
    ("result-screen text (ours, changing every frame)", runs["BM_ResultScreen_Changing"]),
    ("result-screen text (straightforward)", runs["BM_ResultScreen_Straightforward"]),
    ("main-menu load: picture + 119 copies (ours, repeated)", runs["BM_MainMenu119_Atlas"]),
    ("main-menu load: picture + 119 copies (ours, changing every frame)", runs["BM_MainMenu119_Changing"]),
    ("main-menu load: picture + 119 copies (straightforward)", runs["BM_MainMenu119_Straightforward"]),
    ("the app's real main-menu frame (background, title, description, hearts, icons)",
     runs["BM_MainMenuWholeFrame"]),
    ("the app's real round frame (four pictures, one pulsing, its frame and check mark, texts)",
     runs["BM_RoundScreenAnswering"]),
    ("the app's real result frame (thermometer, title, band texts, hearts, icon)",
     runs["BM_ResultScreenWholeFrame"]),
]
met = menu_text <= copy
lines = [
    "## Text drawing",
    "",
    "Written by `bench/report.py` from one run of `vellaro_bench` (medians of seven repetitions) on",
    "the headless software canvas at 600 x 1080. Re-run: `/usr/bin/python3 bench/report.py build`.",
    "",
    "| frame | ms |",
    "|---|---|",
]
lines += ["| %s | %.2f |" % (n, v) for n, v in rows]
lines += [
    "",
    "Ratios of this run (the clear to black, which every frame pays, taken out of each figure):",
    "",
    "| ratio | value | goal |",
    "|---|---|---|",
    "| main-menu text (119 copies) / one full-screen copy | %.1f | at most 1 |" % (menu_text / copy),
    "| main-menu text changing every frame / one full-screen copy | %.1f | |" % (menu_changing / copy),
    "| one title (39 copies) / one full-screen copy | %.1f | |" % (title / copy),
    "| result-screen text / one full-screen copy | %.1f | |" % (result_text / copy),
    "| real main-menu frame / one full-screen copy | %.1f | at most 2 |" % ((runs["BM_MainMenuWholeFrame"] - empty) / copy),
    "| real round frame, answer pending / one full-screen copy | %.1f | at most 2 |" % ((runs["BM_RoundScreenAnswering"] - empty) / copy),
    "| real result frame / one full-screen copy | %.1f | at most 2 |" % ((runs["BM_ResultScreenWholeFrame"] - empty) / copy),
    "| straightforward / ours, main-menu text | %.1f | at least 5 |" % (menu_plain / menu_text),
    "| straightforward / ours, result-screen text | %.1f | at least 5 |" % (result_plain / result_text),
    "| straightforward / ours changing every frame, main-menu text | %.1f | at least 5 |" % (menu_plain / menu_changing),
    "| straightforward / ours changing every frame, result-screen text | %.1f | at least 5 |"
    % (result_plain / result_changing),
    "",
    "### Where it stands",
    "",
    "Drawing from glyph atlases (HarfBuzz shaping cached per line, FreeType glyphs rasterised once per",
    "font and pixel size, one pre-coloured atlas page per colour, one geometry batch per copy) is well",
    "over five times faster than rasterising every copy anew, even for text that changes every frame.",
    "Alone it leaves the main menu's text at %.1f full-screen copies: a full-screen copy of an opaque" % (menu_changing / copy),
    "picture is a straight memory copy, while each of the 119 text copies is alpha-blended, and the",
    "outlined title alone blends its glyph area 39 times.",
    "",
    "So the backend also holds text copies back and draws them as runs (the copies drawn one after",
    "another with no other drawing between; any other drawing, the end of the frame or reading the",
    "frame back draws the pending run first, so the order is kept). A run that repeats one of the",
    "previous frame's is composed once: its copies go through the same glyph path, at output pixels,",
    "into a transparent texture covering the run, which is read back, divided by alpha and from then",
    "on drawn in its place as one blended texture, band by band of 16 rows, each band cut to its",
    "inked columns so that the empty space between the run's texts is not blended at all. Up to 32",
    "runs are kept, least recently used out, and all are dropped when the output scale changes (a",
    "window resize). A run seen for the first time is drawn copy by copy, so text that changes every",
    "frame pays nothing extra (the \"changing every frame\" rows). The app draws its texts anew every",
    "frame, but they stay the same while a screen shows: from a screen's second frame on (that frame",
    "pays the composing once, a few milliseconds), the main menu's text",
    "costs %.1f of a full-screen copy, so the first goal%s." % (
        menu_text / copy, " is met" if met else " is still not met in this run"),
    "Composed and copy-by-copy frames agree up to the rounding of 8-bit blending: within 3 per",
    "channel nearly everywhere, a few levels at most where dozens of partly covering edge copies",
    "stack.",
]
replace_section("## Text drawing", lines)
print("\n".join(lines))

# The frames of bench/scripts/tour.txt, screen by screen (counters of BM_ReplayTour).
copy_ms = replay["copy_ms"]
screens = sorted({k.split("|")[0] for k in replay if k.count("|") == 1})
frames = [
    "## Frames of a real script",
    "",
    "Written by `bench/report.py` from the same run: `BM_ReplayTour` (`bench/frame_replay_bench.cpp`)",
    "plays `bench/scripts/tour.txt` (splash, main menu, the exit dialog opened and closed, test",
    "selection and back, the exit dialog again) through the real app on the headless canvas, from a",
    "fresh backend each repetition (pictures loading in the background, empty text caches, as in a",
    "real run), and times every frame from BeginFrame to EndFrame. Each frame's time is the median",
    "of its repetitions; the unit is a frame holding one full-screen opaque picture (clear",
    "included): %.2f ms in this run. The simulated ads service is not in this replay (no banner)." % copy_ms,
    "",
    "| screen | frames | median frame | heaviest frame | goal |",
    "|---|---|---|---|---|",
]
for sc in screens:
    frames.append("| %s | %d | %.1f | %.1f | at most 2 |" % (
        sc, replay[sc + "|frames"], replay[sc + "|median"], replay[sc + "|max"]))
heavy = sorted(((v, k.split("|")[1], k.split("|")[2]) for k, v in replay.items() if k.startswith("heaviest|")),
               reverse=True)
frames += ["", "The heaviest frames of the run:", "", "| frame | screen | cost |", "|---|---|---|"]
frames += ["| %s | %s | %.1f |" % (f, sc, v) for v, f, sc in heavy[:8]]
frames += [
    "",
    "### Where it stands",
    "",
    "Most frames are within the goal: translucent rectangles over the whole frame (the splash's",
    "cover, every transition frame) are blended into the headless frame by pixman's vector loops",
    "instead of SDL's per-pixel generic path (within 1 per channel of it: pixman rounds where SDL",
    "truncates), opaque ones are plain fills, one over the whole frame a clear, and pictures at their",
    "own size drawn at an opacity below 1 (the splash's fading heart and letters) go through pixman",
    "too (within 3 per channel). Pictures are held back until the next other drawing, so a",
    "full-frame opaque cover drops them unseen. Screenshots before and after these changes were",
    "compared frame by frame (splash, transitions, menu, exit dialog) and looked at.",
    "",
    "Not met, and why:",
    "",
    "- Frame 2 (headless only): it waits for the splash background's decoding (about 10 ms with",
    "  libpng), which starts before the backend is made but which headless frames, following one",
    "  another at once, overtake. In a window frame 2 comes 16 ms after frame 1 and the decoding,",
    "  started before the window opened, is long done.",
    "- The first two frames of a screen, or of the exit dialog, with new text: in the first the text",
    "  runs are drawn copy by copy (every outline copy blended through SDL's geometry path), in the",
    "  second they are composed once into a texture. Getting these within 2 copies needs a cheaper",
    "  first drawing of a text run (for example blitting glyph quads instead of rasterising",
    "  triangles, or building the outline from one dilated mask); the text code was left as it is.",
    "- Frames that make a background's texture while the splash plays (2.6 MB: SDL allocates and",
    "  zeroes it, then our pixels are copied in, two to three copies' worth) and frame 90, where",
    "  whatever the loader has not yet handed over is made at once so that every picture is checked",
    "  before the splash ends. On an idle machine the loader is done long before; on a busy one its",
    "  threads, below the drawing thread's priority, lag.",
]
replace_section("## Frames of a real script", frames)
print("\n".join(frames))
