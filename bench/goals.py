#!/usr/bin/env python3
"""Each performance goal against one run's figures (frames.json, startup.json and shots.json
from bench/report.py, bench/startup.py and bench/store_shots.py): met, or missed by how much.
Writes the "Goals" section of docs/PERFORMANCE.md.

Usage: /usr/bin/python3 bench/goals.py DIR
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_times as ft  # noqa: E402
from doc_section import replace_section  # noqa: E402
from report import kinds_summary  # noqa: E402


def status(value, bound, unit):
    if value <= bound:
        return "met"
    digits = 2 if value < 10 else 1
    return "missed by %.*f%s (%.*f%s against %g%s)" % (digits, value - bound, unit, digits, value, unit, bound, unit)


def rows(d):
    """[(goal, {build: (figure shown, value judged)}, bound, unit)]."""
    frames, start, shots = d["frames"], d["startup"], d["shots"]
    out = []
    for sname, figs in frames["sessions"].items():
        ks = {n: kinds_summary(f) for n, f in figs.items()}
        out.append(("%s: a steady frame's median, worst screen (memcpys)" % sname, {
            n: ("%.1f (%s; all steady frames %.1f)" % (k["steady_worst_screen"][1], k["steady_worst_screen"][0],
                                                       k["steady_median"]), k["steady_worst_screen"][1])
            for n, k in ks.items()}, 1, "x"))
        out.append(("%s: fades, median of the worst screen (memcpys)" % sname, {
            n: ("%.1f (%s; worst fade frame %.1f)" % (k["fade_worst_screen"][1], k["fade_worst_screen"][0],
                                                      k["fade_worst"]), k["fade_worst_screen"][1])
            for n, k in ks.items()}, 2, "x"))
        out.append(("%s: a new screen's first three frames, worst (memcpys)" % sname, {
            n: ("%.1f (%d of %d over 4)" % (k["first_three_worst"], k["first_three_over"], k["first_three_count"]),
                k["first_three_worst"]) for n, k in ks.items()}, 4, "x"))
        out.append(("%s: frames over 4 memcpys" % sname, {
            n: ("%d of %d (worst %.1f, frame %d)" % (f["session"]["over"], f["session"]["frames"],
                                                     f["session"]["worst"][0], f["session"]["worst"][1]),
                f["session"]["over"]) for n, f in figs.items()}, 0, ""))
        out.append(("%s: peak memory, no ruler (MB)" % sname, {
            n: ("%.1f" % f["peak_mb"], f["peak_mb"]) for n, f in figs.items()}, 48, " MB"))
    for label, r in start["headless"].items():
        fl = r["floor"]
        names = [n for n in r if n != "floor"]
        out.append(("first frame against the floor, %s" % label, {
            n: ("%.2f (%.1f ms, floor %.1f)" % (r[n]["first"] / fl["first"], r[n]["first"], fl["first"]),
                r[n]["first"] / fl["first"]) for n in names}, 2, "x"))
        out.append(("whole one-frame run against the floor, %s" % label, {
            n: ("%.2f (%.1f ms, floor %.1f)" % (r[n]["whole"] / fl["whole"], r[n]["whole"], fl["whole"]),
                r[n]["whole"] / fl["whole"]) for n in names}, 3, "x"))
    out.append(("store shots, six languages (s)", {
        n: ("%.1f" % s["seconds"], s["seconds"]) for n, s in shots["shots"].items()}, 20, " s"))
    return out


def main():
    d = sys.argv[1]
    data = {k: json.load(open(os.path.join(d, k + ".json"))) for k in ("frames", "startup", "shots")}
    names = data["frames"]["builds"]
    last = names[-1]
    lines = ["## Goals", "",
             "Each goal against the run of the sections below (written by `bench/goals.py`; the frame goals",
             "over both whole sessions, judged on the %s build):" % last, "",
             "| goal | bound | %s | %s |" % (" | ".join(names), last + ": status"),
             "|---|---|" + "---|" * (len(names) + 1)]
    for goal, by_build, bound, unit in rows(data):
        lines.append("| %s | %s | %s | %s |" % (
            goal, "none" if bound == 0 else "at most %g%s" % (bound, unit),
            " | ".join(by_build[n][0] if n in by_build else "" for n in names),
            status(by_build[last][1], bound, unit) if bound else (
                "met" if by_build[last][1] == 0 else "missed by %d frames" % by_build[last][1])))
    replace_section("## Goals", lines + [""])
    print("\n".join(lines))


if __name__ == "__main__":
    main()
