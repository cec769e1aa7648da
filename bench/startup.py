#!/usr/bin/env python3
"""Start-up against the bare SDL program, in one run: time to the first frame, the whole
one-frame run and its peak memory, on three cores and on one.

Usage: /usr/bin/python3 bench/startup.py BUILD_DIR [BEFORE_APP] AFTER_APP [--runs N] [--out DIR]

BUILD_DIR holds the static launcher and the floor programs (bench/launcher.c, bench/floor/).
Every program is started by the launcher, pinned with taskset, the apps and the floor
interleaved run by run: time to the first frame is from the launcher's clock just before fork to
the end of the first frame, which the app writes with VELLARO_STARTUP_CLOCK set (and the floor
always); the whole run is from fork to the end of wait4; peak memory is the child's ru_maxrss.
Writes the "Start-up" section of docs/PERFORMANCE.md and, with --out, startup.json.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import builds  # noqa: E402
import frame_times as ft  # noqa: E402
from doc_section import replace_section  # noqa: E402

CORE_SETS = [("three cores", "1-3"), ("one core", "2")]
WINDOW_RUNS = 11


def run(launcher, cmd, env, cores):
    """One run: dict(first, whole, peak ms/ms/MB, stamps {name: ms from the fork})."""
    code, whole, peak, err, start = ft.launch(launcher, cmd, env, cores)
    if code != 0:
        sys.exit("%s ended with %d: %s" % (" ".join(cmd), code, err.strip()))
    line = [l for l in err.splitlines() if l.startswith("startup:")]
    if not line:
        sys.exit("%s wrote no startup: line (is VELLARO_STARTUP_CLOCK read?)" % cmd[0])
    stamps = {k: (int(v) - start) / 1e6 for k, v in (f.split("=") for f in line[-1].split()[1:])}
    return dict(first=stamps["first_frame"], whole=whole, peak=peak, stamps=stamps)


def medians(launcher, cmds, runs, cores):
    """cmds: name -> (argv, env); runs interleaved, medians per name."""
    got = {n: [] for n in cmds}
    for _ in range(runs):
        for n, (argv, env) in cmds.items():
            got[n].append(run(launcher, argv, env, cores))
    out = {}
    for n, rs in got.items():
        keys = [k for k in rs[0]["stamps"] if all(k in r["stamps"] for r in rs)]
        out[n] = dict(first=statistics.median(r["first"] for r in rs), whole=statistics.median(r["whole"] for r in rs),
                      peak=statistics.median(r["peak"] for r in rs),
                      stamps={k: statistics.median(r["stamps"][k] for r in rs) for k in keys})
    return out


def stage_rows(stamps):
    """[(stamp, ms since the stamp before it)] in the order the run reached them."""
    order = sorted(stamps.items(), key=lambda kv: kv[1])
    return [(k, v - (order[i - 1][1] if i else 0.0)) for i, (k, v) in enumerate(order)]


STAGE_NAMES = {  # what each stamp of the app ends (a stamp of another thread says so)
    "main": "process start, shared libraries and their relocation, static set-up (to main)",
    "options": "the command line",
    "inputs": "the outside files (script, ads settings)",
    "content": "the content files (a thread of its own, below the drawing thread; joined after frame 1)",
    "create": "the storage, the backend begun",
    "pictures": "pictures listed, loader threads started (the splash's picture decoded from here)",
    "fonts": "the fonts checked (a thread of its own, beside the renderer)",
    "sounds": "the sound checked and decoded (a thread of its own, below the drawing thread; joined at frame 2)",
    "renderer": "offscreen target or window, and the renderer",
    "splash": "pictures handed to the renderer (headless: waiting for the splash's picture)",
    "created": "text runs and the rest of the backend",
    "begin": "app start (the splash's objects)",
    "drawn": "frame 1 drawn",
    "first_frame": "frame 1 presented",
}


# A build from before the stamps began at main: its first stamps covered more.
EARLIER_NAMES = dict(STAGE_NAMES, **{
    "create": "process start, libraries, command line, content files, trace and log",
    "fonts": "the fonts (checked, in builds before the first text opened them also opened), the sound checked",
    "created": "text runs and the rest of the backend (in builds before frame 1 made it: the sound player)",
})


def stage_name(stamp, stamps):
    return (STAGE_NAMES if "main" in stamps else EARLIER_NAMES).get(stamp, stamp)


def main():
    a = builds.parse("build", runs=21)
    names, apps = a.names, a.builds
    build = os.path.abspath(a.build)
    launcher = os.path.join(build, "launcher")
    store = tempfile.mkdtemp(prefix="vellaro-startup-")
    env = dict(os.environ, VELLARO_STARTUP_CLOCK="1", SDL_AUDIODRIVER="dummy")

    def app_args(app, headless=True):
        return [app] + (["--headless"] if headless else []) + ["--frames", "1", "--storage", store, "--seed", "1"]

    res = {}
    for label, cores in CORE_SETS:
        cmds = {"floor": ([os.path.join(build, "floor_headless")], env)}
        cmds.update({n: (app_args(app), env) for n, app in apps.items()})
        res[label] = medians(launcher, cmds, a.runs, cores)

    window = None
    if shutil.which("Xvfb"):
        display = ":%d" % (90 + os.getpid() % 100)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(1.0)
            wenv = dict(env, DISPLAY=display)
            cmds = {"floor": ([os.path.join(build, "floor_window")], wenv)}
            cmds.update({n: (app_args(app, headless=False), wenv) for n, app in apps.items()})
            window = medians(launcher, cmds, WINDOW_RUNS, CORE_SETS[0][1])
        finally:
            xvfb.terminate()
            xvfb.wait()
    shutil.rmtree(store, ignore_errors=True)

    builds.write_json(a, "startup.json", headless=res, window=window)

    lines = [
        "## Start-up",
        "",
        "Written by `bench/startup.py` from one run on this machine (%d cores): medians of %d runs" % (
            os.cpu_count(), a.runs),
        "each, the builds and the floor interleaved run by run, every program started by the static",
        "launcher (`bench/launcher.c`: fork, exec, wait4) and pinned by `taskset` to three cores (%s)" % CORE_SETS[0][1],
        "and to one (%s). The floor is `bench/floor/floor_headless.cpp`, SDL's software renderer on the" % CORE_SETS[1][1],
        "same 600 x 1080 offscreen target, one frame cleared. First frame: from the launcher's clock",
        "before fork to the end of frame 1; whole run: fork to the end of wait4 (`--frames 1`, exit",
        "included); peak memory: the child's `ru_maxrss`.",
        "",
        "| cores | run | first frame, ms | x floor | whole run, ms | x floor | peak memory, MB |",
        "|---|---|---|---|---|---|---|",
    ]
    for label, _ in CORE_SETS:
        r = res[label]
        f = r["floor"]
        lines.append("| %s | floor | %.1f | 1 | %.1f | 1 | %.1f |" % (label, f["first"], f["whole"], f["peak"]))
        for n in names:
            x = r[n]
            lines.append("| %s | %s, headless | %.1f | %.2f | %.1f | %.2f | %.1f |" % (
                label, n, x["first"], x["first"] / f["first"], x["whole"], x["whole"] / f["whole"], x["peak"]))
    if window:
        f = window["floor"]
        lines += ["", "In a window under Xvfb (three cores, %d runs each; the floor is" % WINDOW_RUNS,
                  "`bench/floor/floor_window.cpp`: the app's window, renderer choice and logical size, one frame",
                  "presented):", "",
                  "| run | first frame, ms | x floor | whole run, ms | x floor | peak memory, MB |",
                  "|---|---|---|---|---|---|",
                  "| floor, window | %.1f | 1 | %.1f | 1 | %.1f |" % (f["first"], f["whole"], f["peak"])]
        for n in names:
            x = window[n]
            lines.append("| %s, window | %.1f | %.2f | %.1f | %.2f | %.1f |" % (
                n, x["first"], x["first"] / f["first"], x["whole"], x["whole"] / f["whole"], x["peak"]))
    lines += ["", "Where the first frame's time goes, headless on three cores (ms since the stage before, medians):", ""]
    for n in names:
        lines += ["| %s: stage ends with | ms |" % n, "|---|---|"]
        stamps = res[CORE_SETS[0][0]][n]["stamps"]
        for k, ms in stage_rows(stamps):
            lines.append("| %s (`%s`) | %.1f |" % (stage_name(k, stamps), k, ms))
        lines.append("")
    replace_section("## Start-up", lines)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
