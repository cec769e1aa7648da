#!/usr/bin/env python3
"""Frames and memory of whole played sessions, builds interleaved: bench/scripts/full_run.txt and
bench/scripts/whole_session.txt (in French) played headless through the static launcher, pinned
to three cores, RUNS times per build with the ruler (--frame-times), once on one core, and three
times without the ruler for the peak memory; each run's frames summed up per screen visit
(bench/frame_times.py). Writes the "Frames", "Memory" and "Frames per visit" sections of
docs/PERFORMANCE.md and, with --out, the figures as frames.json for bench/goals.py.

Usage: /usr/bin/python3 bench/report.py LAUNCHER [BEFORE_APP] AFTER_APP [--runs N] [--out DIR]
  e.g. /usr/bin/python3 bench/report.py build-rel/launcher /tmp/before/vellaro build-rel/vellaro
"""
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import builds  # noqa: E402
import frame_times as ft  # noqa: E402
from doc_section import replace_section  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SESSIONS = [  # (name, script, extra arguments)
    ("full_run", os.path.join(ROOT, "bench", "scripts", "full_run.txt"), []),
    ("whole_session", os.path.join(ROOT, "bench", "scripts", "whole_session.txt"), ["--lang", "fr"]),
]
CORES, ONE_CORE = "1-3", "2"
MEMORY_RUNS = 3


def measure(launcher, apps, runs):
    """{session: {build: figures}} from runs of every build interleaved."""
    out = {}
    for sname, script, extra in SESSIONS:
        timed = {n: [] for n in apps}
        walls = {n: [] for n in apps}
        peaks = {n: [] for n in apps}
        one_frame = {n: [] for n in apps}
        traces = {n: ft.read_trace(ft.play(launcher, a, script, extra, times=False, trace=True)[3])
                  for n, a in apps.items()}
        for i in range(max(runs, MEMORY_RUNS)):
            for n, app in apps.items():
                if i < runs:
                    rows, ms, _, _ = ft.play(launcher, app, script, extra, taskset=CORES)
                    timed[n].append(rows)
                if i < MEMORY_RUNS:
                    _, ms, peak, _ = ft.play(launcher, app, script, extra, times=False, taskset=CORES)
                    peaks[n].append(peak)
                    walls[n].append(ms)
                    _, ms, _, _ = ft.play(launcher, app, script, extra + ["--frames", "1"], times=False,
                                          taskset=CORES)
                    one_frame[n].append(ms)
        res = {}
        for n, app in apps.items():
            rows = timed[n][0]
            es = ft.entries(rows, ft.median_runs(timed[n]), *traces[n])
            one = ft.play(launcher, app, script, extra, taskset=ONE_CORE)[0]
            one_es = ft.entries(one, ft.ratios(one), *traces[n])
            memcpy = statistics.median(r[3] for rs in timed[n] for r in rs)
            once = statistics.median(one_frame[n])
            res[n] = dict(
                session=ft.session(es), one_core=ft.session(one_es), memcpy_ms=memcpy,
                peak_mb=statistics.median(peaks[n]), one_frame_ms=once,
                # The ruler's work column against the wall time of a run without the ruler less a
                # one-frame run: what the column leaves out shows as a figure under 1.
                coverage=statistics.median(sum(r[2] for r in rs) for rs in timed[n]) / (
                    statistics.median(walls[n]) - once),
                pooled={"%s|%s" % k: v for k, v in ft.by_name(es).items()},
                entries=[dict(name=e.name, visit=e.visit, start=e.start,
                              frames=[[f[0], f[1], f[2]] for f in e.frames]) for e in es])
        out[sname] = res
    return out


def med(vs):
    return statistics.median(vs) if vs else None


def fmt(v, digits=1):
    return "" if v is None else "%.*f" % (digits, v)


def pair(figs, names, get, digits=1):
    """A table cell: the figure of each build, before / after."""
    cells = [fmt(get(figs[n]), digits) for n in names]
    return " / ".join(cells) if any(cells) else ""


def kinds_summary(f):
    """The figures the goals are judged on, of one build's session."""
    pooled = f["pooled"]
    names = sorted({k.split("|")[0] for k in pooled})
    steady = {n: med(pooled.get(n + "|steady", [])) for n in names}
    steady = {n: v for n, v in steady.items() if v is not None}
    fades = {n: med(pooled.get(n + "|fade", [])) for n in names}
    fades = {n: v for n, v in fades.items() if v is not None}
    firsts = [v for k, vs in pooled.items() if k.split("|")[1] in ft.FIRST_KINDS for v in vs]
    all_steady = [v for k, vs in pooled.items() if k.endswith("|steady") for v in vs]
    all_fade = [v for k, vs in pooled.items() if k.endswith("|fade") for v in vs]
    per_kind = {k: [v for key, vs in pooled.items() if key.endswith("|" + k) for v in vs] for k in ft.FIRST_KINDS}
    return dict(
        steady_median=med(all_steady), steady_worst_screen=max(steady.items(), key=lambda x: x[1], default=("none", 0.0)),
        steady_best_screen=min(steady.items(), key=lambda x: x[1], default=("none", 0.0)),
        fade_median=med(all_fade), fade_worst_screen=max(fades.items(), key=lambda x: x[1], default=("none", 0.0)),
        fade_worst=max(all_fade) if all_fade else None,
        first_three_median={k: med(v) for k, v in per_kind.items()},
        first_three_worst=max(firsts, default=0.0), first_three_over=sum(1 for v in firsts if v > ft.OVER),
        first_three_count=len(firsts))


def frames_section(res, names, runs):
    lines = [
        "## Frames",
        "",
        "Written by `bench/report.py` from one run on this machine (%d cores). Two whole played" % os.cpu_count(),
        "sessions: `bench/scripts/full_run.txt` (%d frames) and `bench/scripts/whole_session.txt` in French" % (
            res["full_run"][names[-1]]["session"]["frames"]),
        "(%d frames, roads the first does not take), each played headless %d times per build with" % (
            res["whole_session"][names[-1]]["session"]["frames"], runs),
        "`--frame-times`, the builds interleaved, through the static launcher pinned to cores %s" % CORES,
        "(`taskset`). A frame's figure is its work over the median memcpy of the 31 frames around it, the",
        "median of its runs. Each screen visit is an entry of its own (each round a visit of",
        "`room_test`), and so is each stretch with an overlay open or just closed; an entry's first,",
        "second and third frames count from its first drawn frame (the frame after the switch; the",
        "switch frame, full black over the old screen, is the old visit's last, a fade); the rest are",
        "fades where a cover is drawn (not where an overlay suspends it) and steady otherwise.",
        "Cells are before / after. Re-run: `bash bench/before_after.sh BEFORE AFTER`.",
        "",
    ]
    for sname in ("full_run", "whole_session"):
        figs = res[sname]
        ks = {n: kinds_summary(figs[n]) for n in names}
        lines += [
            "### %s" % sname, "",
            "| frames, in memcpys of the frame | %s |" % " / ".join(names), "|---|---|",
            "| memcpy of the frame, ms (median) | %s |" % pair(figs, names, lambda f: f["memcpy_ms"], 3),
            "| steady: median of all steady frames | %s |" % pair(ks, names, lambda k: k["steady_median"]),
            "| steady: median of the worst screen | %s |" % " / ".join(
                "%.1f (%s)" % (ks[n]["steady_worst_screen"][1], ks[n]["steady_worst_screen"][0]) for n in names),
            "| steady: median of the best screen | %s |" % " / ".join(
                "%.1f (%s)" % (ks[n]["steady_best_screen"][1], ks[n]["steady_best_screen"][0]) for n in names),
            "| fades: median of all fade frames | %s |" % pair(ks, names, lambda k: k["fade_median"]),
            "| fades: median of the worst screen | %s |" % " / ".join(
                "%.1f (%s)" % (ks[n]["fade_worst_screen"][1], ks[n]["fade_worst_screen"][0]) for n in names),
            "| fades: worst fade frame | %s |" % pair(ks, names, lambda k: k["fade_worst"]),
            "| an entry's 1st / 2nd / 3rd frame, medians | %s |" % " / ".join(
                "%.1f, %.1f, %.1f" % tuple(ks[n]["first_three_median"][k] for k in ft.FIRST_KINDS) for n in names),
            "| an entry's first three frames: worst, and over 4 | %s |" % " / ".join(
                "%.1f, %d of %d" % (ks[n]["first_three_worst"], ks[n]["first_three_over"],
                                   ks[n]["first_three_count"]) for n in names),
            "| whole session: worst frame (frame, label, ms) | %s |" % " / ".join(
                "%.1f (%d, %s, %.2f ms)" % tuple(figs[n]["session"]["worst"]) for n in names),
            "| whole session: frames over 4 | %s |" % " / ".join(
                "%d of %d" % (figs[n]["session"]["over"], figs[n]["session"]["frames"]) for n in names),
            "| whole session: frames over 4 by kind (steady, fade, 1st, 2nd, 3rd) | %s |" % " / ".join(
                ", ".join(str(figs[n]["session"]["over_by_kind"][k]) for k in ft.KINDS) for n in names),
            "| one core (`taskset -c %s`, one run): worst frame | %s |" % (ONE_CORE, " / ".join(
                "%.1f (%d, %s, %.2f ms)" % tuple(figs[n]["one_core"]["worst"]) for n in names)),
            "| one core: frames over 4 | %s |" % " / ".join(
                "%d of %d" % (figs[n]["one_core"]["over"], figs[n]["one_core"]["frames"]) for n in names),
            "| the ruler's work summed, over the wall time of a run without it less a one-frame run | %s |" % pair(
                figs, names, lambda f: f["coverage"], 2),
            "",
            "By kind of entry (visits pooled; first / second / third: medians over the visits):",
            "",
            "| entry | visits | steady | fade | 1st | 2nd | 3rd | worst |",
            "|---|---|---|---|---|---|---|---|",
        ]
        entry_names = []
        for e in figs[names[-1]]["entries"]:
            if e["name"] not in entry_names:
                entry_names.append(e["name"])
        for en in entry_names:
            def get(kind, n=None):
                return lambda f: med(f["pooled"].get(en + "|" + kind, []))
            visits = len([e for e in figs[names[-1]]["entries"] if e["name"] == en])
            worst = lambda f: max((v for k, vs in f["pooled"].items() if k.split("|")[0] == en for v in vs), default=None)
            lines.append("| %s | %d | %s | %s | %s | %s | %s | %s |" % (
                en, visits, pair(figs, names, get("steady")), pair(figs, names, get("fade")),
                pair(figs, names, get("first")), pair(figs, names, get("second")),
                pair(figs, names, get("third")), pair(figs, names, worst)))
        lines.append("")
    return lines


def visits_section(res, names):
    lines = ["## Frames per visit", "",
             "Every entry of the run in the section Frames, in order (cells before / after; an entry",
             "starts at its first drawn frame; steady and fade are medians, worst the entry's worst frame).", ""]
    for sname in ("full_run", "whole_session"):
        lines += ["### %s" % sname, "", "| from frame | entry | visit | frames | 1st | 2nd | 3rd | steady | fade | worst |",
                  "|---|---|---|---|---|---|---|---|---|---|"]
        builds = [res[sname][n]["entries"] for n in names]
        for i, e in enumerate(builds[-1]):
            same = [b[i] if i < len(b) and b[i]["name"] == e["name"] and b[i]["start"] == e["start"] else None
                    for b in builds]

            def cell(get):
                cells = [fmt(get(x)) if x else "" for x in same]
                return " / ".join(cells) if any(cells) else ""

            def kind(k):
                return lambda x: med([f[2] for f in x["frames"] if f[1] == k])

            def nth(j):
                return lambda x: x["frames"][j][2] if len(x["frames"]) > j else None
            lines.append("| %d | %s | %d | %d | %s | %s | %s | %s | %s | %s |" % (
                e["start"], e["name"], e["visit"], len(e["frames"]), cell(nth(0)), cell(nth(1)), cell(nth(2)),
                cell(kind("steady")), cell(kind("fade")), cell(lambda x: max(f[2] for f in x["frames"]))))
        lines.append("")
    return lines


def memory_section(res, names):
    lines = ["## Memory", "",
             "Peak resident memory (`ru_maxrss` from the launcher's `wait4`) of each whole session played",
             "headless without the ruler, median of %d runs per build, interleaved with the runs above:" % MEMORY_RUNS, "",
             "| session | %s | goal |" % " | ".join(names), "|---|" + "---|" * (len(names) + 1)]
    for sname in ("full_run", "whole_session"):
        lines.append("| %s, MB | %s | at most 48 |" % (sname, " | ".join(
            "%.1f" % res[sname][n]["peak_mb"] for n in names)))
    return lines + [""]


def main():
    a = builds.parse("launcher", runs=5)
    names, apps = a.names, a.builds
    res = measure(os.path.abspath(a.launcher), apps, a.runs)
    builds.write_json(a, "frames.json", sessions=res)
    for title, lines in (("## Frames", frames_section(res, names, a.runs)), ("## Memory", memory_section(res, names)),
                         ("## Frames per visit", visits_section(res, names))):
        replace_section(title, lines)
        if title != "## Frames per visit":
            print("\n".join(lines))


if __name__ == "__main__":
    main()
