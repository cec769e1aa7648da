"""Reads --frame-times files and sums them up on the memcpy ruler: each frame's work divided by
the median memcpy of the frames around it (31 frames), so a frame is judged under the machine's
conditions of its own moment; repeated runs of one script give each frame the median of its
runs.

Frames are summed up per entry: each visit of a screen is one (a new round is a new visit of
room_test), and so is each time an overlay opens over it or closes again. A visit begins with
the new screen's first drawn frame, the frame after the switch the trace records; the switch
frame itself (full black over the old screen, labelled with the new one) is the old visit's
last. An entry's first, second and third frames are its kinds of their own; of the rest, a frame
under a drawn cover is a fade, the others are steady. A cover that an overlay suspends is not
drawn, and one under the interstitial is not seen, so those frames are steady though their label
names the fade."""
import json
import os
import statistics
import subprocess
import tempfile

WINDOW = 15
OVER = 4.0  # the goal's bound for any frame, in memcpys
FIRST_KINDS = ("first", "second", "third")
KINDS = ("steady", "fade") + FIRST_KINDS
OPAQUE = {"interstitial"}  # overlays that hide the whole screen, a cover under them included


def read(path):
    """[(frame, label, work_ms, memcpy_ms)] of one --frame-times file."""
    rows = []
    for n, line in enumerate(open(path), 1):
        if line.startswith("#") or not line.strip():
            continue
        parts = line.split()
        if len(parts) != 4:
            raise ValueError("%s:%d: expected FRAME SCREEN WORK_MS MEMCPY_MS, got %r" % (path, n, line.strip()))
        f, s, w, m = parts
        rows.append((int(f), s, float(w), float(m)))
    return rows


def read_trace(path):
    """From a --trace file: the switches [(frame, screen)] and the frames in which everything was
    suspended ([(from, to)]: SuspendAll with nothing spared, up to the ResumeAll)."""
    switches, spans, opened = [], [], None
    for n, line in enumerate(open(path), 1):
        try:
            e = json.loads(line)
        except json.JSONDecodeError as err:
            raise ValueError("%s:%d: not JSON (%s)" % (path, n, err)) from None
        if "switch" in e:
            switches.append((e["frame"], e["switch"]))
        elif e.get("call") == "SuspendAll" and e.get("args") == [False]:
            opened = e["frame"]
        elif e.get("call") == "ResumeAll" and opened is not None:
            spans.append((opened, e["frame"]))
            opened = None
    if opened is not None:
        spans.append((opened, None))
    return switches, spans


def ratios(rows):
    """Each frame's work over the median memcpy of its neighbourhood."""
    copies = [r[3] for r in rows]
    out = []
    for i, r in enumerate(rows):
        near = copies[max(0, i - WINDOW):i + WINDOW + 1]
        out.append(r[2] / statistics.median(near))
    return out


def median_runs(runs):
    """Per frame, the median ratio over runs of one script; the runs must show the same frames."""
    first = [(r[0], r[1]) for r in runs[0]]
    for rows in runs[1:]:
        if [(r[0], r[1]) for r in rows] != first:
            raise ValueError("runs of one script differ in their frames or labels")
    rs = [ratios(r) for r in runs]
    return [statistics.median(x[i] for x in rs) for i in range(len(first))]


def parts(label):
    """A label's (screen, overlays, fade listed)."""
    p = label.split("+")
    return p[0], tuple(x for x in p[1:] if x != "fade"), "fade" in p[1:]


class Entry:
    """One visit of a screen, or one stretch of it with an overlay open or just closed."""

    def __init__(self, screen, visit, overlays, start, closed=()):
        self.screen, self.visit, self.overlays, self.start, self.closed = screen, visit, overlays, start, closed
        self.frames = []  # (frame, kind, ratio, label, work_ms)

    @property
    def name(self):
        """The entry's kind of place: the screen, its overlays, or what closed just before."""
        n = " + ".join((self.screen,) + self.overlays)
        return n + (" after " + " + ".join(self.closed) if self.closed else "")

    def of_kind(self, kind):
        return [f[2] for f in self.frames if f[1] == kind]

    def worst(self):
        return max(self.frames, key=lambda f: f[2])


def entries(rows, per_frame, switches, suspended):
    """The entries of one run, in order. `rows` and `per_frame` (a ratio per row) from the ruler,
    `switches` and `suspended` from the same run's trace (read_trace)."""
    switch_at = dict(switches)
    not_drawn = set()
    for a, b in suspended:
        end = b if b is not None else rows[-1][0] + 1
        # A suspension asked for by a new screen's making comes after that frame's drawing.
        not_drawn.update(range(a + 1 if a in switch_at else a, end))
    visits = {}
    out = []
    current = None
    prev_overlays = ()
    for i, (row, ratio) in enumerate(zip(rows, per_frame)):
        frame, label = row[0], row[1]
        screen, overlays, fade = parts(label)
        new_visit = current is None or (frame - 1) in switch_at
        if new_visit:
            if current is not None and switch_at[frame - 1] != screen:
                raise ValueError("frame %d shows %s, but the trace switched to %s in frame %d" % (
                    frame, screen, switch_at[frame - 1], frame - 1))
            visits[screen] = visits.get(screen, 0) + 1
            current = Entry(screen, visits[screen], overlays, frame)
            out.append(current)
        elif frame in switch_at:
            # The switch frame is drawn by the old screen: its label's overlays are the new one's.
            overlays = prev_overlays
        elif overlays != current.overlays:
            closed = tuple(o for o in current.overlays if o not in overlays)
            current = Entry(current.screen, current.visit, overlays, frame, closed if not overlays else ())
            out.append(current)
        prev_overlays = overlays
        n = len(current.frames)
        if n < 3:
            kind = FIRST_KINDS[n]
        elif fade and frame not in not_drawn and not set(overlays) & OPAQUE:
            kind = "fade"
        else:
            kind = "steady"
        current.frames.append((frame, kind, ratio, label, row[2]))
    return out


def by_name(es):
    """{(entry name, kind): [ratios]} over all entries of a run, visits pooled."""
    out = {}
    for e in es:
        for f in e.frames:
            out.setdefault((e.name, f[1]), []).append(f[2])
    return out


def session(es):
    """The whole run: frames, the worst (ratio, frame, label, ms) and how many are over OVER."""
    frames = [f for e in es for f in e.frames]
    w = max(frames, key=lambda f: f[2])
    over = [f for f in frames if f[2] > OVER]
    return dict(frames=len(frames), worst=(w[2], w[0], w[3], w[4]), over=len(over),
                over_by_kind={k: sum(1 for f in over if f[1] == k) for k in KINDS})


def launch(launcher, cmd, env=None, taskset=None):
    """Runs `cmd` through the static launcher (pinned to the cores `taskset` names): (exit code,
    ms from fork to the end of wait4, peak resident MB of the child, the child's standard error,
    the launcher's clock at the fork in ns)."""
    pin = ["taskset", "-c", taskset] if taskset else []
    p = subprocess.run(pin + [launcher, "--"] + cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
    err = p.stderr.decode(errors="replace")
    line = [l for l in p.stdout.decode().splitlines() if l.startswith("launch:")]
    if p.returncode != 0 or not line:
        raise SystemExit("%s failed (%d): %s" % (" ".join(cmd), p.returncode, err.strip()))
    f = dict(x.split("=") for x in line[-1].split()[1:])
    return int(f["status"]), (int(f["end_ns"]) - int(f["start_ns"])) / 1e6, int(f["maxrss_kb"]) / 1024.0, err, \
        int(f["start_ns"])


def play(launcher, app, script, extra=(), times=True, trace=False, taskset=None):
    """One headless run of `script` (through the launcher when one is given). Returns (rows or
    None, whole ms, peak MB, trace path or None). Peak memory is only honest without the ruler
    (times=False), and the whole time only through the launcher."""
    d = tempfile.mkdtemp(prefix="vellaro-ruler-")
    out = os.path.join(d, "times.txt")
    tr = os.path.join(d, "trace.jsonl")
    cmd = [app, "--headless", "--script", script, "--storage", os.path.join(d, "store"), "--seed", "7"] + list(extra)
    if times:
        cmd += ["--frame-times", out]
    if trace:
        cmd += ["--trace", tr]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if launcher:
        code, ms, peak, err, _ = launch(launcher, cmd, env, taskset)
    else:
        p = subprocess.run((["taskset", "-c", taskset] if taskset else []) + cmd, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, env=env)
        code, ms, peak, err = p.returncode, None, None, p.stderr.decode(errors="replace")
    if code != 0:
        raise SystemExit("%s ended with %d: %s" % (" ".join(cmd), code, err.strip()))
    return (read(out) if times else None), ms, peak, (tr if trace else None)


def played_entries(app, script, extra=(), launcher=None):
    """One run with the ruler and one with the trace (the same frames: headless runs of one
    script and seed are alike frame by frame): its entries."""
    rows = play(launcher, app, script, extra)[0]
    switches, suspended = read_trace(play(launcher, app, script, extra, times=False, trace=True)[3])
    return entries(rows, ratios(rows), switches, suspended)
