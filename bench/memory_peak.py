#!/usr/bin/env python3
"""What the resident memory of a headless run is made of at its peak: the process's
/proc/PID/smaps_rollup read every few milliseconds, and at the highest resident set seen its
anonymous pages (the heap, thread stacks, textures, glyph pages) against its file pages (shared
libraries, fonts and other mapped files). Without the ruler, as the peak is measured.

Usage: /usr/bin/python3 bench/memory_peak.py APP SCRIPT [--lang CODE]
"""
import argparse
import os
import subprocess
import tempfile
import time


def rollup(pid):
    """{field: kB} of /proc/PID/smaps_rollup, or None once the process is gone."""
    try:
        text = open("/proc/%d/smaps_rollup" % pid).read()
    except (FileNotFoundError, ProcessLookupError, PermissionError):
        return None
    out = {}
    for line in text.splitlines()[1:]:
        k, _, v = line.partition(":")
        if v.strip().endswith("kB"):
            out[k.strip()] = int(v.split()[0])
    return out


def main():
    p = argparse.ArgumentParser()
    p.add_argument("app")
    p.add_argument("script")
    p.add_argument("--lang")
    a = p.parse_args()
    d = tempfile.mkdtemp(prefix="vellaro-memory-")
    cmd = [a.app, "--headless", "--script", a.script, "--seed", "7", "--storage", os.path.join(d, "store")]
    if a.lang:
        cmd += ["--lang", a.lang]
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    peak = None
    while proc.poll() is None:
        r = rollup(proc.pid)
        if r and (peak is None or r.get("Rss", 0) > peak.get("Rss", 0)):
            peak = r
        time.sleep(0.002)
    if proc.returncode != 0 or not peak:
        raise SystemExit("%s ended with %s" % (" ".join(cmd), proc.returncode))
    mb = lambda k: peak.get(k, 0) / 1024.0  # noqa: E731
    print("highest resident set seen: %.1f MB: anonymous %.1f MB, file pages %.1f MB (shared %.1f)" % (
        mb("Rss"), mb("Anonymous"), mb("Rss") - mb("Anonymous"), mb("Shared_Clean") + mb("Shared_Dirty")))


if __name__ == "__main__":
    main()
