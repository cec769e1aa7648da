#!/usr/bin/env python3
"""The store pictures' time: `vellaro --store-shots DIR` (six languages, every screen at
1080 x 1944) run through the static launcher, pinned to three cores, the builds interleaved.
Writes the "Store pictures" section of docs/PERFORMANCE.md and, with --out, shots.json.

Usage: /usr/bin/python3 bench/store_shots.py LAUNCHER [BEFORE_APP] AFTER_APP [--runs N] [--out DIR]
"""
import os
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import builds  # noqa: E402
import frame_times as ft  # noqa: E402
from doc_section import replace_section  # noqa: E402

CORES = "1-3"


def main():
    a = builds.parse("launcher", runs=1)
    names, apps = a.names, a.builds
    got = {n: [] for n in names}
    for _ in range(a.runs):
        for n, app in apps.items():
            d = tempfile.mkdtemp(prefix="vellaro-shots-")
            code, ms, peak, err, _ = ft.launch(a.launcher, [app, "--store-shots", d], dict(os.environ, SDL_AUDIODRIVER="dummy"),
                                               CORES)
            if code != 0:
                sys.exit("%s --store-shots ended with %d: %s" % (app, code, err.strip()))
            pictures = sum(1 for _, _, fs in os.walk(d) for f in fs if f.endswith(".png"))
            shutil.rmtree(d, ignore_errors=True)
            got[n].append((ms / 1000.0, peak, pictures))
    res = {n: dict(seconds=statistics.median(r[0] for r in rs), peak_mb=statistics.median(r[1] for r in rs),
                   pictures=rs[0][2]) for n, rs in got.items()}
    builds.write_json(a, "shots.json", shots=res)
    lines = ["## Store pictures", "",
             "`vellaro --store-shots DIR` (six languages, every screen at 1080 x 1944 and a contact sheet",
             "per language), Release, through the static launcher pinned to cores %s, %d run%s per build" % (
                 CORES, a.runs, "" if a.runs == 1 else "s (medians)"),
             "interleaved, written by `bench/store_shots.py`:", "",
             "| build | seconds | peak memory, MB | pictures written | goal |", "|---|---|---|---|---|"]
    for n in names:
        r = res[n]
        lines.append("| %s | %.1f | %.0f | %d | at most 20 s |" % (n, r["seconds"], r["peak_mb"], r["pictures"]))
    replace_section("## Store pictures", lines + [""])
    print("\n".join(lines))


if __name__ == "__main__":
    main()
