#!/usr/bin/env python3
"""Start-up against our floor programs, in one run: time to first frame and peak memory.

Usage: /usr/bin/python3 bench/startup.py BUILD_DIR [RUNS] [--before APP]

With --before, an earlier build of the app runs interleaved with the same runs, for a
before/after comparison from one run.

Runs the app (`--frames 1`, headless and in a window under Xvfb) and bench/floor's programs
RUNS times each, interleaved, and takes medians. Time to first frame is from just before the
process is spawned to the end of its first frame, which the app writes with
VELLARO_STARTUP_CLOCK set (CLOCK_MONOTONIC, the clock time.monotonic_ns reads). Peak memory is
the process's maximum resident set. Replaces the start-up section of docs/PERFORMANCE.md.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

argv = sys.argv[1:]
before = None
if "--before" in argv:
    i = argv.index("--before")
    before = os.path.abspath(argv[i + 1])
    del argv[i:i + 2]
build = os.path.abspath(argv[0] if argv else "build")
runs = int(argv[1]) if len(argv) > 1 else 21
root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
app = os.path.join(build, "vellaro")
store = tempfile.mkdtemp(prefix="vellaro-startup-")
env = dict(os.environ, VELLARO_STARTUP_CLOCK="1", SDL_AUDIODRIVER="dummy")


def run(cmd, extra_env=None):
    """One run: (ms to first frame, stamps relative to the spawn in ms, peak MB, whole run ms)."""
    e = dict(env, **(extra_env or {}))
    t0 = time.monotonic_ns()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=e)
    err = p.stderr.read().decode()
    _, status, usage = os.wait4(p.pid, 0)
    t1 = time.monotonic_ns()
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(cmd), p.returncode, err))
    line = next(l for l in err.splitlines() if l.startswith("startup:"))
    stamps = {k: (int(v) - t0) / 1e6 for k, v in (f.split("=") for f in line.split()[1:])}
    return stamps["first_frame"], stamps, usage.ru_maxrss / 1024.0, (t1 - t0) / 1e6


def median_runs(cmds):
    """cmds: name -> (argv, env); interleaved runs, medians per name."""
    out = {n: [] for n in cmds}
    for _ in range(runs):
        for n, (argv, e) in cmds.items():
            out[n].append(run(argv, e))
    res = {}
    for n, rs in out.items():
        stamps = {k: statistics.median(r[1][k] for r in rs) for k in rs[0][1]}
        res[n] = dict(first=statistics.median(r[0] for r in rs), stamps=stamps,
                      peak=statistics.median(r[2] for r in rs), whole=statistics.median(r[3] for r in rs))
    return res


app_args = [app, "--headless", "--frames", "1", "--storage", store, "--seed", "1"]
cmds = {
    "floor_headless": ([os.path.join(build, "floor_headless")], None),
    "app_headless": (app_args, None),
    "app_headless_menu": (app_args[:2] + ["--frames", "130"] + app_args[4:], None),
}
if before:
    cmds["before_headless"] = ([before] + app_args[1:], None)

xvfb = None
display = None
if shutil.which("Xvfb"):
    display = ":%d" % (90 + os.getpid() % 100)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1080x1920x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    win = {"DISPLAY": display}
    cmds["floor_window"] = ([os.path.join(build, "floor_window")], win)
    cmds["app_window"] = ([app, "--frames", "1", "--storage", store, "--seed", "1"], win)
    if before:
        cmds["before_window"] = ([before, "--frames", "1", "--storage", store, "--seed", "1"], win)
try:
    res = median_runs(cmds)
finally:
    if xvfb:
        xvfb.terminate()
        xvfb.wait()
    shutil.rmtree(store, ignore_errors=True)

h, fh = res["app_headless"], res["floor_headless"]
# Each stage ends at its stamp and starts at the stamp before it in that run (the app opens its
# pictures before its fonts now, an earlier build after them).
STAGES = [
    ("process start, libraries, command line, content files, trace and log", "create"),
    ("fonts opened (FreeType, HarfBuzz), the sound checked", "fonts"),
    ("pictures listed, loader threads started", "pictures"),
    ("offscreen target or window, and the renderer", "renderer"),
    ("text runs, sound, the rest of the backend (headless: waiting for the splash's picture)", "created"),
    ("app start (the splash's objects)", "begin"),
    ("frame 1 drawn", "drawn"),
    ("frame 1 presented", "first_frame"),
]


def stage_ms(r, _unused, b):
    st = r["stamps"]
    earlier = [v for k, v in st.items() if v < st[b]]
    return st[b] - (max(earlier) if earlier else 0)


lines = [
    "## Start-up",
    "",
    "Written by `bench/startup.py` from one run (medians of %d interleaved runs each) on this" % runs,
    "machine (%d cores). Re-run: `/usr/bin/python3 bench/startup.py build`. Time to first frame is" % os.cpu_count(),
    "from the spawn of the process to the end of its first frame; peak memory is the maximum",
    "resident set. The floors are `bench/floor/floor_headless.cpp` (SDL's software renderer on the",
    "same 600 x 1080 offscreen target, one frame cleared) and `bench/floor/floor_window.cpp` (the",
    "app's window, renderer choice and logical size, one frame presented), run under Xvfb with",
    "sound on SDL's dummy driver for app and floor alike.",
    "",
    "| run | first frame, ms | ratio to its floor | goal | peak memory, MB | goal |",
    "|---|---|---|---|---|---|",
    "| floor, headless | %.1f | 1 | | %.1f | |" % (fh["first"], fh["peak"]),
    "| app, headless, `--frames 1` | %.1f | %.1f | at most 3 | %.1f | at most 40 |" % (
        h["first"], h["first"] / fh["first"], h["peak"]),
    "| app, headless, `--frames 130` (splash and main menu) | %.1f | | | %.1f | |" % (
        res["app_headless_menu"]["first"], res["app_headless_menu"]["peak"]),
]
if "app_window" in res:
    w, fw = res["app_window"], res["floor_window"]
    lines += [
        "| floor, window (Xvfb) | %.1f | 1 | | %.1f | |" % (fw["first"], fw["peak"]),
        "| app, window (Xvfb), `--frames 1` | %.1f | %.2f | at most 1.5 | %.1f | |" % (
            w["first"], w["first"] / fw["first"], w["peak"]),
    ]
if before:
    b = res["before_headless"]
    lines.append("| before: app, headless, `--frames 1` | %.1f | %.1f | | %.1f | |" % (
        b["first"], b["first"] / fh["first"], b["peak"]))
    if "before_window" in res:
        bw = res["before_window"]
        lines.append("| before: app, window (Xvfb), `--frames 1` | %.1f | %.2f | | %.1f | |" % (
            bw["first"], bw["first"] / res["floor_window"]["first"], bw["peak"]))
lines += [
    "",
    "Whole headless `--frames 1` runs, exit included: floor %.1f ms, app %.1f ms (%.1f times the floor)%s." % (
        fh["whole"], h["whole"], h["whole"] / fh["whole"],
        ", before %.1f ms (%.1f times)" % (res["before_headless"]["whole"], res["before_headless"]["whole"] / fh["whole"])
        if before else ""),
    "",
    "Where the first frame's time goes (ms, medians of the same runs):",
    "",
    "| stage | headless | window (Xvfb) |" + (" before, headless |" if before else ""),
    "|---|---|---|" + ("---|" if before else ""),
]
for n, b in STAGES:
    a = None
    win_ms = "%.1f" % stage_ms(res["app_window"], a, b) if "app_window" in res else ""
    lines.append("| %s | %.1f | %s |" % (n, stage_ms(h, a, b), win_ms) +
                 (" %.1f |" % stage_ms(res["before_headless"], a, b) if before else ""))
lines += [
    "",
    "How. Before the window opens, every picture is only listed, so a missing one still stops the",
    "run at once. Worker threads (one less than the cores, one to three) first check every file",
    "cheaply: its PNG structure and each chunk's CRC, and a size no screen exceeds (a few",
    "milliseconds for all 192, spread over the threads), so a broken picture ends the run with code",
    "3 and one line by the end of frame 90 at the latest, and a short run waits for that check only,",
    "never for decoding. They then decode ahead with libpng straight into 32-bit ARGB: the splash's",
    "background first (it alone takes about 10 ms, and headless the first frame waits for it so",
    "that frame 2 does not), the rest in file order; the 160 option pictures are decoded when a",
    "round first draws one, from their file bytes kept since the check (about 10 kB each), and",
    "dropped after 90 frames without drawing. Textures are made on the drawing thread from the",
    "second frame on, about 1 MB of pixels a frame, and a picture's decoded pixels are freed as soon",
    "as its texture exists; the loader pauses while 6 MB of decoded pixels wait for textures. A",
    "build without threads (the browser) checks every file before the first frame and decodes one",
    "picture between frames. The app links no SDL2_image or SDL2_mixer (sounds are decoded by",
    "libvorbisfile and mixed into SDL's device by the app), so the dynamic loader maps 65 shared",
    "libraries instead of 85 (`ldd build/vellaro | wc -l`).",
]

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from doc_section import replace_section  # noqa: E402

replace_section("## Start-up", lines)
print("\n".join(lines))
