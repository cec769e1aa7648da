#!/usr/bin/python3
"""Checks that every include between the source folders points down the layers.

The layers, lowest first (tools/layers/layers.txt): a file may include its own folder and
any folder listed before it, never one listed after it. Folders not listed (tests, bench,
fuzz, main.cpp) stand on top and may include anything.

Usage: check_layers.py [ROOT]   prints one line per upward include, exits 1 if any.
"""
import os
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layers(root):
    names = []
    for line in (root / "tools/layers/layers.txt").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            names.append(line)
    return names


def folder_of(rel, names):
    """The layer a path (relative to the root) belongs to, or None; longest match wins."""
    best = None
    for name in names:
        if rel == name or rel.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def sources(root):
    """The .h and .cpp files under root; build folders are not entered (other tests make and
    remove scratch folders in them while this runs)."""
    for folder, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith("build")]
        for f in files:
            if f.endswith((".h", ".cpp")):
                yield pathlib.Path(folder) / f


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    names = layers(root)
    rank = {n: i for i, n in enumerate(names)}
    breaches = []
    for path in sorted(sources(root)):
        rel = path.relative_to(root).as_posix()
        own = folder_of(rel, names)
        if own is None:
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = folder_of(m.group(1), names)
            if target is not None and rank[target] > rank[own]:
                breaches.append(f"{rel}:{number}: {own}/ includes {m.group(1)} from {target}/, a layer above it")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())
