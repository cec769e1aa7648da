"""Reads --frame-times files and sums them up on the memcpy ruler: each frame's work divided by
the median memcpy of the frames around it (31 frames), so a frame is judged under the machine's
conditions of its own moment; repeated runs of one script give each frame the median of its
runs. Frames are grouped by what they show and by kind (a screen's first, second and third frame
after it or an overlay changed, the rest steady)."""
import os
import statistics
import subprocess
import tempfile

WINDOW = 15


def read(path):
    """[(frame, screen, work_ms, memcpy_ms)] of one file."""
    rows = []
    for line in open(path):
        if line.startswith("#") or not line.strip():
            continue
        f, s, w, m = line.split()
        rows.append((int(f), s, float(w), float(m)))
    return rows


def ratios(rows):
    """Each frame's work over the median memcpy of its neighbourhood."""
    copies = [r[3] for r in rows]
    out = []
    for i, r in enumerate(rows):
        near = copies[max(0, i - WINDOW):i + WINDOW + 1]
        out.append(r[2] / statistics.median(near))
    return out


def play(app, script, extra=(), frames=None, taskset=None):
    """One headless run of `script`; returns (rows, peak resident MB)."""
    d = tempfile.mkdtemp(prefix="vellaro-ruler-")
    out = os.path.join(d, "times.txt")
    cmd = [app, "--headless", "--script", script, "--storage", os.path.join(d, "store"), "--seed", "7",
           "--log", os.path.join(d, "log.txt"), "--frame-times", out] + list(extra)
    if frames:
        cmd += ["--frames", str(frames)]
    if taskset:
        cmd = ["taskset", "-c", taskset] + cmd
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = p.stderr.read().decode()
    _, status, usage = os.wait4(p.pid, 0)
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        raise SystemExit("%s failed (%d): %s" % (" ".join(cmd), code, err))
    return read(out), usage.ru_maxrss / 1024.0


def kind_of(rows):
    """Per frame: (group, kind). The group is the screen and its overlays with the fade left
    out; kind is first/second/third after the group changed, or steady; a fade frame is 'fade'."""
    out = []
    prev, since = None, 0
    for r in rows:
        parts = r[1].split("+")
        fading = "fade" in parts
        group = "+".join(p for p in parts if p != "fade")
        since = since + 1 if group == prev else 1
        prev = group
        kind = {1: "first", 2: "second", 3: "third"}.get(since, "steady")
        if fading and kind == "steady":
            kind = "fade"
        out.append((group, kind))
    return out


def median_runs(runs):
    """Per frame, the median ratio over runs of one script (runs of equal length)."""
    n = min(len(r) for r in runs)
    rs = [ratios(r[:n]) for r in runs]
    return [statistics.median(x[i] for x in rs) for i in range(n)]


def summary(rows, per_frame):
    """{(group, kind): (frames, median, worst, worst frame)} and the run's overall numbers."""
    kinds = kind_of(rows)
    table = {}
    for (g, k), r, v in zip(kinds, rows, per_frame):
        table.setdefault((g, k), []).append((v, r[0]))
    res = {}
    for key, vs in table.items():
        worst = max(vs)
        res[key] = (len(vs), statistics.median(v for v, _ in vs), worst[0], worst[1])
    return res
