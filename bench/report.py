#!/usr/bin/env python3
"""The frames on the honest ruler: plays bench/scripts/full_run.txt (every screen, dialog and
overlay) headless with --frame-times, several times, interleaving the builds given, and writes
the "Frames" section of docs/PERFORMANCE.md: per screen and frame kind the median and the worst
frame in memcpys of the frame (see bench/frame_times.py), the worst frame of the run, and the
run's peak memory; with two builds, before and after side by side from the same run.

Usage: /usr/bin/python3 bench/report.py [BEFORE_APP] AFTER_APP [--runs N]
  e.g. /usr/bin/python3 bench/report.py /tmp/before/vellaro build-rel/vellaro
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_times as ft  # noqa: E402
from doc_section import replace_section  # noqa: E402

args = [a for a in sys.argv[1:] if not a.startswith("--")]
runs = 5
if "--runs" in sys.argv:
    runs = int(sys.argv[sys.argv.index("--runs") + 1])
    args = [a for a in args if a != str(runs)]
apps = [os.path.abspath(a) for a in args] or [os.path.abspath("build/vellaro")]
names = ["before", "after"] if len(apps) == 2 else ["now"]
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
script = os.path.join(root, "bench", "scripts", "full_run.txt")

played = {n: [] for n in names}
peaks = {n: [] for n in names}
one_core = {n: [] for n in names}
for _ in range(runs):
    for n, app in zip(names, apps):
        rows, peak = ft.play(app, script)
        played[n].append(rows)
        peaks[n].append(peak)
for n, app in zip(names, apps):  # the same run on one core, for its worst frame
    rows, _ = ft.play(app, script, taskset="0")
    one_core[n] = rows

summary, worst = {}, {}
for n in names:
    per = ft.median_runs(played[n])
    rows = played[n][0]
    summary[n] = ft.summary(rows, per)
    i = max(range(len(per)), key=lambda k: per[k])
    worst[n] = (per[i], rows[i][0], rows[i][1], rows[i][2])
    oc = ft.ratios(one_core[n])
    j = max(range(len(oc)), key=lambda k: oc[k])
    one_core[n] = (oc[j], one_core[n][j][0], one_core[n][j][1], one_core[n][j][2])
memcpy = statistics.median(r[3] for n in names for rs in played[n] for r in rs)

KIND_ORDER = ["steady", "fade", "first", "second", "third"]
keys = sorted({k for n in names for k in summary[n]}, key=lambda k: (k[0], KIND_ORDER.index(k[1])))


def cell(n, k, i):
    v = summary[n].get(k)
    return "%.1f" % v[i] if v else ""


lines = [
    "## Frames",
    "",
    "Written by `bench/report.py` from one run on this machine (%d cores): `bench/scripts/full_run.txt`" % os.cpu_count(),
    "(the splash, the exit dialog opened and closed twice, two whole tests each back to the test",
    "selection with its interstitial, the options overlay on a result, four round trips to the",
    "seventh visit's rate prompt, the exit dialog's Exit: %d frames) played headless %d times per" % (
        len(played[names[-1]][0]), runs),
    "build, the builds interleaved, with `--frame-times`. Each frame's work (step, draw and present)",
    "is divided by the median memcpy of the 600 x 1080 x 4-byte frame timed right after each of the",
    "31 frames around it in the same process (%.3f ms over the run); a frame's figure is the median" % memcpy,
    "of its runs. Kinds: a screen's (or overlay's) first, second and third frame, fades (a",
    "transition or the splash's cover) and the rest, steady. Re-run: `/usr/bin/python3 bench/report.py",
    "BEFORE_APP AFTER_APP` (Release builds).",
    "",
]
if len(names) == 2:
    lines += ["| screen | kind | frames | median before | median after | worst before | worst after |",
              "|---|---|---|---|---|---|---|"]
    for k in keys:
        n_frames = (summary["after"].get(k) or summary["before"].get(k))[0]
        lines.append("| %s | %s | %d | %s | %s | %s | %s |" % (
            k[0].replace("+", " + "), k[1], n_frames, cell("before", k, 1), cell("after", k, 1),
            cell("before", k, 2), cell("after", k, 2)))
else:
    lines += ["| screen | kind | frames | median | worst |", "|---|---|---|---|---|"]
    for k in keys:
        v = summary["now"][k]
        lines.append("| %s | %s | %d | %.1f | %.1f |" % (k[0].replace("+", " + "), k[1], v[0], v[1], v[2]))
lines += ["", "| | " + " | ".join(names) + " |", "|---|" + "---|" * len(names)]
lines.append("| worst frame of the run (÷ memcpy, frame, screen, ms) | " + " | ".join(
    "%.1f (frame %d, %s, %.2f ms)" % worst[n] for n in names) + " |")
lines.append("| worst frame on one core (`taskset -c 0`, one run) | " + " | ".join(
    "%.1f (frame %d, %s, %.2f ms)" % one_core[n] for n in names) + " |")
lines.append("| median steady frame of any screen, worst screen | " + " | ".join(
    "%.1f" % max(v[1] for k, v in summary[n].items() if k[1] == "steady") for n in names) + " |")
lines.append("| frames over 4 memcpys | " + " | ".join(
    "%d of %d" % (sum(1 for v in ft.median_runs(played[n]) if v > 4), len(played[n][0])) for n in names) + " |")
lines.append("| peak memory of the whole run, MB (median) | " + " | ".join(
    "%.1f" % statistics.median(peaks[n]) for n in names) + " |")
print("\n".join(lines))
replace_section("## Frames", lines)
