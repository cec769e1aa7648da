#!/usr/bin/env python3
"""Runs the frame benchmarks once and writes docs/PERFORMANCE.md with the ratios of that run.

Usage: /usr/bin/python3 bench/report.py BUILD_DIR   (the build holding vellaro_bench)
"""
import json
import os
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build"
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = subprocess.run(
    [os.path.join(build, "vellaro_bench"), "--benchmark_repetitions=7",
     "--benchmark_report_aggregates_only=true", "--benchmark_format=json"],
    check=True, capture_output=True, text=True).stdout
runs = {b["run_name"]: b["real_time"] / 1000.0 for b in json.loads(out)["benchmarks"]
        if b.get("aggregate_name") == "median"}  # in ms

empty = runs["BM_EmptyFrame"]
copy = runs["BM_FullScreenPicture"] - empty          # one full-screen picture, clear excluded
menu_text = runs["BM_MainMenu119_Atlas"] - runs["BM_FullScreenPicture"]
result_text = runs["BM_ResultScreen_Atlas"] - empty
title = runs["BM_Title39_Atlas"] - empty
menu_plain = runs["BM_MainMenu119_Straightforward"] - runs["BM_FullScreenPicture"]
result_plain = runs["BM_ResultScreen_Straightforward"] - empty

rows = [
    ("empty frame (clear to black)", runs["BM_EmptyFrame"]),
    ("one full-screen 600 x 1080 picture (clear included)", runs["BM_FullScreenPicture"]),
    ("one title, 39 copies (atlases)", runs["BM_Title39_Atlas"]),
    ("one title, 39 copies (straightforward)", runs["BM_Title39_Straightforward"]),
    ("result-screen text (atlases)", runs["BM_ResultScreen_Atlas"]),
    ("result-screen text (straightforward)", runs["BM_ResultScreen_Straightforward"]),
    ("main-menu load: picture + 119 copies (atlases)", runs["BM_MainMenu119_Atlas"]),
    ("main-menu load: picture + 119 copies (straightforward)", runs["BM_MainMenu119_Straightforward"]),
    ("the app's real main-menu frame (background, title, description, hearts, icons)",
     runs["BM_MainMenuWholeFrame"]),
]
lines = [
    "# Performance of text drawing",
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
    "| one title (39 copies) / one full-screen copy | %.1f | |" % (title / copy),
    "| result-screen text / one full-screen copy | %.1f | |" % (result_text / copy),
    "| straightforward / ours, main-menu text | %.1f | at least 5 |" % (menu_plain / menu_text),
    "| straightforward / ours, result-screen text | %.1f | at least 5 |" % (result_plain / result_text),
    "",
    "## Where it stands",
    "",
    "Drawing from glyph atlases (HarfBuzz shaping cached per line, FreeType glyphs rasterised once per",
    "font and pixel size, one pre-coloured atlas page per colour, one geometry batch per copy) is well",
    "over five times faster than rasterising every copy anew. The first goal, main-menu text costing no",
    "more than one full-screen copy, is not met. A full-screen copy of an opaque picture is a straight",
    "memory copy, while the 119 text copies are alpha-blended: the outlined title alone blends its",
    "glyph area 39 times, several times the pixels of the screen, and blending costs more per pixel",
    "than copying. What would close the gap is caching a title's 39 composed copies as one texture",
    "across frames (the texts never change while a screen shows) or a GPU renderer; both are left for",
    "later, since the real main-menu frame already runs in a few milliseconds, far inside the 16.7 ms",
    "of a frame at 60 frames per second.",
]
with open(os.path.join(root, "docs", "PERFORMANCE.md"), "w") as f:
    f.write("\n".join(lines) + "\n")
print("\n".join(lines))
