#!/usr/bin/env python3
"""Who holds the heap at its peak: a headless run under valgrind's massif, and its peak
snapshot summed by the app's function that asked for each block (the first of the app's frames
in its allocation stack, so SDL's surfaces count for the app's code that made them).

Usage: /usr/bin/python3 bench/heap_peak.py APP SCRIPT [--lang CODE] [--top N]
"""
import argparse
import collections
import os
import re
import subprocess
import tempfile

NODE = re.compile(r"^( *)n\d+: (\d+) (.*)$")


def peak_by_caller(path):
    """(peak heap bytes, Counter {app function: bytes}) of a massif output file."""
    lines = open(path).read().splitlines()
    snaps, cur = [], None
    for i, line in enumerate(lines):
        if line.startswith("snapshot="):
            cur = {}
            snaps.append(cur)
        elif cur is not None and line.startswith("mem_heap_B="):
            cur["heap"] = int(line.split("=")[1])
        elif cur is not None and line.startswith("heap_tree="):
            cur["tree"], cur["start"] = line.split("=")[1], i + 1
    detailed = [s for s in snaps if s.get("tree") in ("peak", "detailed")]
    if not detailed:
        raise SystemExit("%s holds no detailed snapshot" % path)
    peak = max(detailed, key=lambda s: s["heap"])
    out, stack = collections.Counter(), []
    for line in lines[peak["start"]:]:
        if line.startswith("snapshot=") or line.startswith("#-"):
            break
        m = NODE.match(line)
        if not m:
            continue
        depth, size, fn = len(m.group(1)), int(m.group(2)), m.group(3)
        stack = stack[:depth] + [fn]
        if "vellaro::" in fn and not any("vellaro::" in f for f in stack[:-1]):
            out[re.sub(r"\(.*", "", re.sub(r"^0x[0-9A-Fa-f]+: ", "", fn))] += size
    return peak["heap"], out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("app")
    p.add_argument("script")
    p.add_argument("--lang")
    p.add_argument("--top", type=int, default=10)
    a = p.parse_args()
    d = tempfile.mkdtemp(prefix="vellaro-heap-")
    out = os.path.join(d, "massif.out")
    cmd = ["valgrind", "--tool=massif", "--threshold=0.5", "--massif-out-file=" + out, a.app, "--headless",
           "--script", a.script, "--seed", "7", "--storage", os.path.join(d, "store")] + (
               ["--lang", a.lang] if a.lang else [])
    r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    if r.returncode != 0:
        raise SystemExit("%s failed (%d): %s" % (" ".join(cmd), r.returncode, r.stderr.decode(errors="replace")[-500:]))
    heap, by = peak_by_caller(out)
    print("heap at its peak: %.1f MB" % (heap / 2**20))
    for fn, size in by.most_common(a.top):
        print("  %6.1f MB  %s" % (size / 2**20, fn))


if __name__ == "__main__":
    main()
