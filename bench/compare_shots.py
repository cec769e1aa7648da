#!/usr/bin/env python3
"""Plays bench/scripts/full_run.txt with two builds of the app, a shot of every screen, dialog and
overlay (a steady, a fade and a second frame of each, found from a --frame-times run), and compares
the pictures: mean difference per channel, the share of pixels more than 3 apart, the largest.

Usage: /usr/bin/python3 bench/compare_shots.py BEFORE_APP AFTER_APP OUT_DIR [LANG ...]
"""
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import frame_times as ft  # noqa: E402

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
script = os.path.join(root, "bench", "scripts", "full_run.txt")


def read_png(path):
    """(w, h, bytes of RGB rows) of an 8-bit RGB or RGBA, non-interlaced PNG."""
    data = open(path, "rb").read()
    pos, idat, w = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            bpp = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * bpp
    out, prev = bytearray(), bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prev = line
        out += line if bpp == 3 else bytes(v for k, v in enumerate(line) if k % 4 != 3)
    return w, h, bytes(out)


def shot_frames(app):
    """A steady frame, a fade frame and the second frame (the first whose texts are drawn copy
    by copy) of every kind of entry of the run: [(frame, name)]."""
    picks, seen = [], set()
    for e in ft.played_entries(app, script):
        for frame, kind, *_ in e.frames:
            if kind in ("fade", "steady", "second") and (e.name, kind) not in seen:
                seen.add((e.name, kind))
                picks.append((frame, "%04d_%s_%s" % (frame, e.name.replace(" + ", "-").replace(" ", "_"), kind)))
    return sorted(picks)


def play_shots(app, frames, out, lang):
    os.makedirs(out, exist_ok=True)
    s = os.path.join(out, "script.txt")
    lines = open(script).read().splitlines()
    lines += ["%d shot %s" % (f, os.path.join(out, n + ".png")) for f, n in frames]
    open(s, "w").write("\n".join(lines) + "\n")
    subprocess.run([app, "--headless", "--script", s, "--lang", lang, "--seed", "7", "--storage",
                    os.path.join(out, "store"), "--log", os.path.join(out, "log.txt")], check=True)


def main():
    before, after, out = sys.argv[1:4]
    langs = sys.argv[4:] or ["es"]
    frames = shot_frames(after)
    worst_mean = 0
    for lang in langs:
        for which, app in (("before", before), ("after", after)):
            play_shots(app, frames, os.path.join(out, lang, which), lang)
        for f, n in frames:
            w, h, a = read_png(os.path.join(out, lang, "before", n + ".png"))
            _, _, b = read_png(os.path.join(out, lang, "after", n + ".png"))
            diffs = [abs(x - y) for x, y in zip(a, b)]
            mean = sum(diffs) / len(diffs)
            over = sum(1 for d in diffs[0::3] if d > 3) / (w * h)
            worst_mean = max(worst_mean, mean)
            print("%s %-50s mean %.3f  >3: %.4f%%  max %d" % (lang, n, mean, 100 * over, max(diffs)))
    print("largest mean difference per channel: %.3f" % worst_mean)


main()
