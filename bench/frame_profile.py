#!/usr/bin/env python3
"""Where a few frames' time goes on the drawing thread: perf samples of a headless run that ends
after frame FROM - 1, taken from those of runs that end after frame TO, so what is left is
frames FROM to TO (and the exit, alike in both). Samples of the drawing thread only (the
process's first thread; the loader threads are left out), by library and symbol, averaged over
RUNS runs of each, pinned to three cores.

Usage: /usr/bin/python3 bench/frame_profile.py APP SCRIPT FROM TO [--runs N] [--lang CODE] [--top N]
  e.g. /usr/bin/python3 bench/frame_profile.py build-rel/vellaro bench/scripts/full_run.txt 103 105
"""
import argparse
import collections
import os
import re
import subprocess
import tempfile

FREQ = 20000  # samples a second: one sample is 50 us
LINE = re.compile(r"^\s*(\d+)\s+(\d+):(\S+)\s+(\S+)\s+\[[.k]\]\s+(.*?)\s*$")


def samples(app, script, last, lang, d, n):
    """{(dso, symbol): samples of the drawing thread} of one run ending after frame `last`."""
    data = os.path.join(d, "perf%d_%d.data" % (last, n))
    cmd = [app, "--headless", "--frames", str(last), "--script", script, "--seed", "7",
           "--storage", os.path.join(d, "store%d_%d" % (last, n))] + (["--lang", lang] if lang else [])
    p = subprocess.Popen(["taskset", "-c", "1-3", "perf", "record", "-q", "-F", str(FREQ), "-o", data, "--"] + cmd,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    err = p.communicate()[1].decode(errors="replace")
    if p.returncode != 0:
        raise SystemExit("perf record %s failed (%d): %s" % (" ".join(cmd), p.returncode, err.strip()))
    out = subprocess.run(["perf", "report", "-i", data, "--no-children", "--stdio", "--sort", "pid,dso,sym",
                          "-F", "sample,pid,dso,sym"], capture_output=True, text=True).stdout
    rows = [m.groups() for m in map(LINE.match, out.splitlines()) if m]
    if not rows:
        raise SystemExit("perf report of %s gave no samples" % data)
    main = min(int(r[1]) for r in rows)  # the process's first thread draws
    got = collections.Counter()
    for count, tid, _, dso, sym in rows:
        if int(tid) == main:
            got[(dso, sym)] += int(count)
    return got


def main():
    p = argparse.ArgumentParser()
    p.add_argument("app")
    p.add_argument("script")
    p.add_argument("first", type=int)
    p.add_argument("last", type=int)
    p.add_argument("--runs", type=int, default=3)
    p.add_argument("--lang")
    p.add_argument("--top", type=int, default=15)
    a = p.parse_args()
    if not 1 < a.first <= a.last:
        p.error("FROM must be at least 2 and at most TO")
    d = tempfile.mkdtemp(prefix="vellaro-profile-")
    before, after = collections.Counter(), collections.Counter()
    for n in range(a.runs):
        before.update(samples(a.app, a.script, a.first - 1, a.lang, d, n))
        after.update(samples(a.app, a.script, a.last, a.lang, d, n))
    diff = {k: (after[k] - before[k]) / a.runs for k in set(after) | set(before)}
    total = sum(diff.values())
    ms = 1000.0 / FREQ
    print("frames %d-%d, drawing thread: %.2f ms (mean of %d runs each way)" % (a.first, a.last, total * ms, a.runs))
    by_dso = collections.Counter()
    for (dso, _), v in diff.items():
        by_dso[dso] += v
    for dso, v in by_dso.most_common(8):
        print("  %6.2f ms %5.1f %%  %s" % (v * ms, 100 * v / total if total else 0, dso))
    print("by symbol:")
    for (dso, sym), v in sorted(diff.items(), key=lambda kv: -kv[1])[:a.top]:
        print("  %6.2f ms %5.1f %%  %s  %s" % (v * ms, 100 * v / total if total else 0, dso, sym[:90]))


if __name__ == "__main__":
    main()
