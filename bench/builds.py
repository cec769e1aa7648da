"""The measuring scripts' shared command line: what they run with first (a launcher or a build
folder), the builds measured (one, "now", or two, "before" and "after"), --runs and --out."""
import argparse
import json
import os


def parse(first, runs):
    """The arguments, with `names` (the builds' labels) and `builds` (label -> the app's path)."""
    p = argparse.ArgumentParser()
    p.add_argument(first)
    p.add_argument("apps", nargs="+")
    p.add_argument("--runs", type=int, default=runs)
    p.add_argument("--out")
    a = p.parse_args()
    if len(a.apps) > 2:
        p.error("one or two apps")
    a.names = ["before", "after"] if len(a.apps) == 2 else ["now"]
    a.builds = dict(zip(a.names, (os.path.abspath(x) for x in a.apps)))
    return a


def write_json(a, file, **figures):
    """With --out, the figures as `file` in that folder, beside the builds' labels and the runs."""
    if not a.out:
        return
    os.makedirs(a.out, exist_ok=True)
    with open(os.path.join(a.out, file), "w") as f:
        json.dump(dict(builds=a.names, runs=a.runs, **figures), f)
