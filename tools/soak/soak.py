#!/usr/bin/env python3
"""A soak over every screen: a long random script for the headless app, and the check of its trace.

  soak.py script --frames N --seed S          writes the script to standard output
  soak.py check TRACE [--rss FILE]            checks a trace (and RSS samples) and reports
  soak.py run --bin VELLARO --frames N --out DIR [--seed S] [--rss-limit-kb K]
                                              both, with the app run in between

The script mixes two kinds of episode. A play episode walks the usual road: it closes what may
stand in the way (an interstitial, the consent form, the exit dialog, the rate prompt), leaves
the main menu, picks a test, taps through its instructions, answers its ten rounds on the option
pictures and leaves the result screen, with the pauses the screens need; it does not know where
the app is, so a road that starts out of step falls into step a few taps later. The first four
play each test once, in order: the warm-up, after which memory is judged. A chaos burst touches
anywhere and on every known control, drags (down/up pairs that are not taps), presses the back
key, and sends ads notifications, ads settings and answers to the simulated ads screens.
No touch ever lands on the exit dialog's exit button, which would end the run.
"""

import argparse
import glob
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(ROOT, "assets")

LANGUAGES = ["es", "tr", "fr", "it", "pt", "en"]
SCREENS = ["room_portada", "room_menu", "room_menu_tests", "room_instrucciones", "room_test",
           "room_resultado"]

# Controls by kind: where they stand and the picture that is their touch area. The test buttons,
# the exit dialog, the rate prompt and the options overlay stand where the app's design puts
# them; the corner icons and the option pictures where app/screen_table.cpp places them. The check
# warns when a state entry shows one of them elsewhere.
CONTROLS = {
    "btn_volver_salir": [(48, 48, "btn_volver_salir")],
    "boton_menu": [(552, 48, "boton_menu")],
    "boton_chico": [(300, 330, "spr_menu1"), (300, 500, "spr_menu2"), (300, 670, "spr_menu3"),
                    (300, 840, "spr_menu4")],
    "btn_img_opcion1": [(155, 450, "spr_test1_img1")],
    "btn_img_opcion2": [(445, 450, "spr_test1_img1")],
    "btn_img_opcion3": [(155, 750, "spr_test1_img1")],
    "btn_img_opcion4": [(445, 750, "spr_test1_img1")],
    "link_app_promo1": [(170, 500, "link_app_promo1")],
    "link_app_promo2": [(430, 500, "link_app_promo2")],
    "boton_sivota5": [(170, 660, "boton_sivota5")],
    "boton_novota5": [(430, 660, "boton_novota5")],
    "menu_votar": [(300, 240, "menu_votar")],
    "menu_mastests": [(300, 440, "menu_mastests")],
    "menu_compartir": [(300, 640, "menu_compartir")],
}
OPTIONS = ["btn_img_opcion1", "btn_img_opcion2", "btn_img_opcion3", "btn_img_opcion4"]
EXIT_BUTTON = (300, 770, "btn_no_app")  # never touched
# Rows of y (and x) that no control covers: below the fourth test button (its box ends at 905)
# and above the banner (from 986); and the gap inside the first promotion link between the
# second and third test buttons (565 to 605), below option picture 1 (its box ends near 584).
MOVE_ON_Y = (920, 975)
BETWEEN_BUTTONS = ((80, 260), (592, 600))
# The warm-up: one whole test of each, in order, right after the splash; memory is judged after.
WARM_UP_TESTS = [1, 2, 3, 4]
# Progress. The warm-up plays its first test from frame 126 with no chaos in between: by the
# script's longest pauses the round screen is reached near frame 230, its fifth round near 610
# and the result near 980 (1,000 frames of runs played: 860 to 915). So each milestone below
# (by frame, screen, switches to it) holds on every run that lasts that long, and after them
# every whole stretch of PROGRESS_WINDOW frames holds at least one completed test (a run stuck
# on one screen completes none).
PROGRESS_MILESTONES = [(1000, "room_menu", 1), (1000, "room_menu_tests", 1), (1000, "room_instrucciones", 1),
                       (1000, "room_test", 5), (1200, "room_resultado", 1), (4500, "room_resultado", 4)]
PROGRESS_WINDOW = 20000
# One state entry every STATE_EVERY frames: a trace with fewer than the frames ask for has lost
# them, and with them every check that reads them.
STATE_EVERY = 250
# The app gets this long, and this long again for every FRAMES_PER_S_FLOOR frames, before it is
# stopped as hanging (the sanitizer build plays about 750 frames a second, the Release build 1,100).
TIME_LIMIT_BASE_S = 60
FRAMES_PER_S_FLOOR = 100

NOTIFICATION_KINDS = [
    "AdsInitialized", "ConsentInfoUpdated", "ConsentInfoUpdateFailed", "ConsentFormLoaded",
    "ConsentFormLoadFailed", "ConsentFormShown", "ConsentFormShowFailed", "BannerLoaded",
    "BannerLoadFailed", "InterstitialLoaded", "InterstitialLoadFailed", "ReviewResult"]
FAIL_NAMES = ["banner", "interstitial", "consent-update", "form-load", "form-show", "review"]

# Kinds of which a screen holds at most one (the transition and the ad manager included).
SINGLE_KINDS = {"fade", "gestion_publi", "main_portada", "main_menuini", "main_menu_tests",
                "main_instrucciones", "main_test", "main_resultado", "termometro", "check",
                "ventana_votame", "btn_no_app", "link_app_promo1", "link_app_promo2",
                "selec_img1", "selec_img2", "selec_img3", "selec_img4", *OPTIONS}
MAX_OBJECTS = 400
WARM_UP_S = 15.0
# The app's caches of composed text runs and glyphs fill over the first hundred thousand frames
# or so (a 1,000,000-frame run's memory stopped rising near frame 120,000): memory is judged
# only after this many frames.
WARM_UP_FRAMES = 200_000


def picture_size(name):
    """Width and height of picture NAME (in any folder under assets/), from its header."""
    found = glob.glob(os.path.join(ASSETS, "**", name + ".png"), recursive=True)
    if len(found) != 1:
        raise FileNotFoundError(f"{ASSETS}: {len(found)} pictures named {name}.png, expected one")
    with open(found[0], "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def box(x, y, picture, margin=0.0):
    w, h = picture_size(picture)
    return (x - w / 2 - margin, y - h / 2 - margin, x + w / 2 + margin, y + h / 2 + margin)


def inside(b, px, py):
    return b[0] <= px < b[2] and b[1] <= py < b[3]


class Writer:
    """Builds the script: events in frame order, the frame cursor moving forward."""

    def __init__(self, rng, frames, state_every):
        self.rng = rng
        self.frames = frames
        self.state_every = state_every
        self.frame = 1
        self.lines = []
        self.forbidden = box(*EXIT_BUTTON, margin=6)

    def at(self, frame, text):
        if 1 <= frame <= self.frames:
            self.lines.append((frame, len(self.lines), f"{frame} {text}"))

    def wait(self, n):
        self.frame += n

    def safe(self, x, y):
        return 0 <= x <= 600 and 0 <= y <= 1080 and not inside(self.forbidden, x, y)

    def point_on(self, kind, which=None):
        """A point well inside one of the control's pictures (the `which`-th place, or any),
        clear of the exit button."""
        places = CONTROLS[kind]
        x, y, picture = places[which] if which is not None else self.rng.choice(places)
        w, h = picture_size(picture)
        for _ in range(20):
            px = round(x + self.rng.uniform(-0.3, 0.3) * w)
            py = round(y + self.rng.uniform(-0.3, 0.3) * h)
            if self.safe(px, py):
                return px, py
        return (x, y) if self.safe(x, y) else (x, 1000)

    def between_buttons(self):
        """A point on the exit dialog's first promotion link (which closes the dialog) that lies
        between the test selection's second and third buttons and below option picture 1, so
        that on those screens it touches nothing."""
        return (self.rng.randint(*BETWEEN_BUTTONS[0]), self.rng.randint(*BETWEEN_BUTTONS[1]))

    def anywhere(self):
        while True:
            px, py = self.rng.randrange(601), self.rng.randrange(1081)
            if self.safe(px, py):
                return px, py

    def tap(self, p):
        self.at(self.frame, f"tap {p[0]} {p[1]}")

    def low(self):
        """A point low on the screen, clear of every control and of the banner: a tap there
        moves on from the instructions and the result and does nothing elsewhere."""
        return (self.rng.randint(100, 500), self.rng.randint(MOVE_ON_Y[0], MOVE_ON_Y[1]))

    def play(self, test=None):
        """One whole test of `test` (or one picked at random), from the main menu, its exit
        dialog or the test selection back to the test selection."""
        r = self.rng
        test = test or r.randint(1, 4)
        self.at(self.frame, "ui close")                      # an interstitial in the way
        self.at(self.frame, "ui " + r.choice(["consent", "decline"]))  # the consent form
        self.tap(self.between_buttons())   # closes an open exit dialog; else leaves the menu
        self.wait(r.randint(30, 45))
        self.at(self.frame, "ui close")                      # shown on arriving at the selection
        # "No" closes an open rate prompt (one time in eight "Yes", which writes "ry.dat" and
        # so is checked to keep the prompt away from then on); with none open either is on test
        # 3's button, and the chosen test's button touched a few frames later, while that
        # transition still runs, decides the test all the same.
        self.tap(self.point_on("boton_sivota5" if r.random() < 0.125 else "boton_novota5"))
        self.wait(r.randint(2, 6))
        self.tap(self.point_on("boton_chico", test - 1))
        self.wait(r.randint(30, 45))
        self.tap(self.low())  # the instructions, once readable
        self.wait(r.randint(30, 45))
        for _ in range(10):
            self.tap(self.point_on(r.choice(OPTIONS)))
            self.wait(r.randint(60, 75))  # check mark, 30 frames, then the transition
        self.wait(r.randint(20, 40))
        self.tap(self.low())  # leave the result
        self.wait(r.randint(25, 40))

    def chaos(self):
        r = self.rng
        for _ in range(r.randint(3, 30)):
            roll = r.random()
            if roll < 0.25:
                self.tap(self.anywhere())
            elif roll < 0.50:
                self.tap(self.point_on(r.choice(list(CONTROLS))))
            elif roll < 0.62:
                # A drag or a long press: down here, up elsewhere or later.
                a = self.anywhere()
                b = (min(600, max(0, a[0] + r.randint(-80, 80))), min(1080, max(0, a[1] + r.randint(-80, 80))))
                if not self.safe(*b):
                    b = a
                self.at(self.frame, f"down {a[0]} {a[1]}")
                self.at(self.frame + r.randint(0, 40), f"up {b[0]} {b[1]}")
            elif roll < 0.74:
                self.at(self.frame, "back")
            elif roll < 0.86:
                n = {"type": r.choice(NOTIFICATION_KINDS)}
                if n["type"] == "ReviewResult" or r.random() < 0.1:
                    n["success"] = r.random() < 0.5
                self.at(self.frame, "notify " + json.dumps(n, separators=(",", ":")))
            elif roll < 0.92:
                settings = {"delay": r.randint(0, 90),
                            "fail": r.sample(FAIL_NAMES, r.randint(0, 2)),
                            "consent_status": r.randint(0, 3),
                            "consent_type": r.randint(0, 3)}
                if r.random() < 0.15:
                    settings["mode"] = "manual"
                    settings["interstitial_ready"] = r.random() < 0.5
                else:
                    settings["mode"] = "auto"
                self.at(self.frame, "ads " + json.dumps(settings, separators=(",", ":")))
            else:
                self.at(self.frame, "ui " + r.choice(["consent", "decline", "close"]))
            self.wait(r.randint(1, 25))

    def build(self):
        self.wait(125)  # the splash plays to its end and the main menu takes taps
        for test in WARM_UP_TESTS:
            self.play(test)
        self.warm_up_frame = self.frame
        while self.frame <= self.frames:
            if self.rng.random() < 0.6:
                self.play()
            else:
                self.chaos()
        for f in range(self.state_every, self.frames + 1, self.state_every):
            self.at(f, "state")
        self.lines.sort()
        return "".join(text + "\n" for _, _, text in self.lines)


def make_script(frames, seed, state_every):
    """The script's text and the frame at which its warm-up ends."""
    w = Writer(random.Random(seed), frames, state_every)
    text = w.build()
    return text, w.warm_up_frame


def read_rss(path):
    """RSS samples (seconds, kB) as soak.py run writes them."""
    samples = []
    if path and os.path.exists(path):
        with open(path) as f:
            for line in f:
                t, kb = line.split()
                samples.append((float(t), int(kb)))
    return samples


class Check:
    def __init__(self, min_warm_up_frames=WARM_UP_FRAMES, state_every=STATE_EVERY):
        self.min_warm_up_frames = min_warm_up_frames
        self.state_every = state_every
        self.problems = []
        self.problem_count = 0
        self.states = 0
        self.switches = {s: 0 for s in SCREENS}
        self.tests_completed = 0
        self.max_objects = 0
        self.max_contador = 0
        self.above_14 = 0
        self.count = 0          # contador_publi as the counting rule makes it
        self.counted = None     # the count just logged, until its screen is logged
        self.warm_up_s = None
        self.last_frame = 0
        self.ended_by_app = None
        self.misplaced = {}
        self.result_frames = []  # arrivals on room_resultado
        self.switch_frames = {s: [] for s in SCREENS}
        self.rated_frame = None  # the rate prompt's Yes wrote "ry.dat" (CreateEmptyFile answered true)
        self.rated_failed = None  # CreateEmptyFile("ry.dat") answered false
        self.lookup_due = None  # a visit to the test selection after Yes, not yet looked up
        self.lookups_after_yes = 0

    def problem(self, frame, text):
        self.problem_count += 1
        if len(self.problems) < 30:
            self.problems.append(f"frame {frame}: {text}")

    def state(self, frame, s):
        self.states += 1
        screen = s.get("screen")
        if screen not in SCREENS:
            self.problem(frame, f"screen {screen!r} is not one of the six")
        g = s.get("app_globals") or {}
        ronda, num_test, puntos = g.get("ronda"), g.get("num_test"), g.get("puntos")
        if not isinstance(ronda, int) or not 1 <= ronda <= 11:
            self.problem(frame, f"ronda {ronda!r} outside 1..11")
        if not isinstance(num_test, int) or not 1 <= num_test <= 4:
            self.problem(frame, f"num_test {num_test!r} outside 1..4")
        if screen == "room_resultado" and not (isinstance(puntos, (int, float)) and 10 <= puntos <= 40):
            self.problem(frame, f"puntos {puntos!r} outside 10..40 on room_resultado")
        gp = s.get("gestion_publi")
        if gp is None:
            self.problem(frame, "no gestion_publi")
        else:
            c = gp.get("contador_publi")
            if not isinstance(c, int) or c < 0:
                self.problem(frame, f"contador_publi {c!r} is not a count")
            elif c != self.count:
                self.problem(frame, f"contador_publi {c} where the counting rule gives {self.count}")
            else:
                self.max_contador = max(self.max_contador, c)
                self.above_14 += c > 14
        objects = s.get("objects") or []
        self.max_objects = max(self.max_objects, len(objects))
        if len(objects) > MAX_OBJECTS:
            self.problem(frame, f"{len(objects)} objects (more than {MAX_OBJECTS})")
        counts = {}
        for o in objects:
            kind = o.get("kind")
            counts[kind] = counts.get(kind, 0) + 1
            places = CONTROLS.get(kind)
            if places and not o.get("suspended") and o.get("visible"):
                if not any(abs(o["x"] - x) < 1 and abs(o["y"] - y) < 1 for x, y, _ in places):
                    self.misplaced[kind] = (o["x"], o["y"])
        for kind, n in counts.items():
            if kind in SINGLE_KINDS and n > 1:
                self.problem(frame, f"{n} objects of kind {kind}")
        if counts.get("gestion_publi", 0) != 1:
            self.problem(frame, f"{counts.get('gestion_publi', 0)} gestion_publi objects")
        if (s.get("fade") is None) != (counts.get("fade", 0) == 0):
            self.problem(frame, "the fade entry and the object list disagree")

    def log(self, frame, text):
        """Follows the ad manager's count of screen changes from its debug lines: each counted
        change logs the count it found, then the screen entered; a count of 10 or more on the
        test selection starts again from 0, any other adds one."""
        if text.startswith("Num publi: "):
            try:
                found = int(text.split(": ", 1)[1])
            except ValueError:
                self.problem(frame, f"debug line {text!r} carries no count")
                return
            if found != self.count:
                self.problem(frame, f"the ad manager counted from {found} where the counting rule gives {self.count}")
            self.counted = found
        elif text.startswith("Room: ") and self.counted is not None:
            room = text.split(": ", 1)[1]
            self.count = 0 if self.counted >= 10 and room == "room_menu_tests" else self.counted + 1
            self.counted = None

    def switch(self, target):
        if target == "room_menu":
            self.count = min(self.count, 8)  # the main menu caps the count on every entry
        elif target == "room_portada":
            self.count = 0  # the app started afresh, with a new ad manager

    def trace(self, path):
        with open(path) as f:
            for number, line in enumerate(f, 1):
                try:
                    e = json.loads(line)
                except ValueError:
                    self.problem(0, f"trace line {number} is not JSON")
                    continue
                frame = e.get("frame", 0)
                if self.lookup_due is not None and (frame > self.lookup_due or "switch" in e):
                    self.missed_lookup()
                self.last_frame = max(self.last_frame, frame)
                if "state" in e:
                    self.state(frame, e["state"])
                elif "switch" in e:
                    target = e["switch"]
                    if target not in self.switches:
                        self.problem(frame, f"switch to {target!r}, not one of the six")
                    else:
                        self.switches[target] += 1
                        self.switch_frames[target].append(frame)
                        self.switch(target)
                        if target == "room_menu_tests" and self.rated_frame is not None:
                            self.lookup_due = frame  # its entry asks for the marker
                        if target == "room_resultado":
                            self.tests_completed += 1
                            self.result_frames.append(frame)
                elif "log" in e:
                    self.log(frame, e["log"])
                elif e.get("call") == "EndApp":
                    self.ended_by_app = frame
                elif e.get("call") in ("CreateEmptyFile", "FileExists") and e.get("args") == ["ry.dat"]:
                    self.marker(frame, e["call"], e.get("result"))
        if self.lookup_due is not None:
            self.missed_lookup()

    def missed_lookup(self):
        self.problem(self.lookup_due, 'the test selection was entered after the rate prompt\'s Yes '
                                      'without looking "ry.dat" up')
        self.lookup_due = None

    def marker(self, frame, call, result):
        """After the rate prompt's Yes has written "ry.dat", the app must look for it on every
        later visit to the test selection and find it."""
        if call == "CreateEmptyFile":
            if result is True:
                self.rated_frame = self.rated_frame or frame
            else:
                self.rated_failed = frame
                self.problem(frame, 'the rate prompt\'s Yes could not write "ry.dat"')
        elif self.rated_frame is not None:
            if result is not True:
                self.problem(frame, f'"ry.dat" was written at frame {self.rated_frame} but is not found')
            if self.lookup_due is not None:
                self.lookups_after_yes += 1
                self.lookup_due = None

    def storage(self, folder):
        """The marker the trace says was written is in the storage folder after the run."""
        if self.rated_frame is not None and not os.path.isfile(os.path.join(folder, "ry.dat")):
            self.problem(self.last_frame, f'"ry.dat" was written at frame {self.rated_frame} but is not in {folder}')

    def progress(self, frames):
        """A run that never leaves a screen keeps every invariant: it must also get somewhere,
        from its first thousand frames on."""
        for by, screen, n in PROGRESS_MILESTONES:
            if frames < by:
                continue
            got = sum(f <= by for f in self.switch_frames[screen])
            if got < n:
                self.problem(by, f"{screen} was switched to {got} times by frame {by} (the script's road reaches it {n} times)")
        for start in range(0, frames - PROGRESS_WINDOW + 1, PROGRESS_WINDOW):
            if not any(start <= f < start + PROGRESS_WINDOW for f in self.result_frames):
                self.problem(start + PROGRESS_WINDOW, f"no test was completed in frames {start}-{start + PROGRESS_WINDOW}")

    def rss(self, samples, limit_kb, warm_up_frame=0):
        """Growth after warm-up: the highest sample after the first window that follows the
        warm-up over the highest in that window (a window is a tenth of the run). Peaks are
        compared, not single samples, since the app's caches of composed text and glyphs give
        memory back and take it again as they evict. The warm-up is the script's first
        episodes, which play each test once and so draw every screen and picture for the first
        time (with a tenth more for safety), and at least WARM_UP_FRAMES, both turned into
        seconds at the run's mean speed; and at least the first tenth of the run and WARM_UP_S."""
        if not samples:
            return None
        end = samples[-1][0]
        warm_frames = max(1.1 * warm_up_frame, self.min_warm_up_frames)
        warm_s = warm_frames * end / self.last_frame if self.last_frame else end
        self.warm_up_s = max(0.1 * end, WARM_UP_S, warm_s)
        window = 0.1 * end
        first = [kb for t, kb in samples if self.warm_up_s <= t < self.warm_up_s + window]
        later = [kb for t, kb in samples if t >= self.warm_up_s + window]
        if len(first) < 5 or len(later) < 5:
            return None
        growth = max(0, max(later) - max(first))
        if limit_kb is not None and growth > limit_kb:
            self.problem(self.last_frame, f"RSS grew {growth} kB after warm-up (limit {limit_kb} kB)")
        return max(first), max(later), growth

    def state_entries(self, frames):
        """The script asks for a state entry every state_every frames."""
        want = frames // self.state_every
        if self.states < want:
            self.problem(self.last_frame, f"{self.states} state entries checked in {frames} frames; "
                                          f"one every {self.state_every} frames gives {want}")

    def report(self, frames, rss):
        out = [f"frames run: {self.last_frame} of {frames}; state entries checked: {self.states}",
               f"tests completed (arrivals on room_resultado): {self.tests_completed}",
               "screens visited (switches): " + ", ".join(f"{s} {n}" for s, n in self.switches.items()),
               f"most objects at once: {self.max_objects}; highest contador_publi: {self.max_contador} "
               f"(above 14 in {self.above_14} state entries)"]
        if rss:
            out.append(f"RSS after warm-up ({self.warm_up_s:.0f} s): highest {rss[0]} kB in the next tenth "
                       f"of the run, {rss[1]} kB after it, growth {rss[2]} kB")
        else:
            out.append("RSS not judged: the run is too short to leave its warm-up")
        for kind, (x, y) in sorted(self.misplaced.items()):
            out.append(f"warning: {kind} stands at ({x:g}, {y:g}), not where the script touches it")
        if self.ended_by_app is not None:
            self.problem(self.ended_by_app, "the app ended itself")
        elif self.last_frame < frames:
            self.problem(self.last_frame, f"the trace ends before frame {frames}")
        if not any(self.switches[s] for s in SCREENS[1:]):
            self.problem(self.last_frame, "no screen was ever switched to")
        self.progress(frames)
        self.state_entries(frames)
        if self.rated_frame is not None:
            out.append(f'rate prompt: Yes wrote "ry.dat" at frame {self.rated_frame}, looked up and found on '
                       f'all {self.lookups_after_yes} visits to the test selection after')
        elif self.rated_failed is None:
            out.append("rate prompt: not answered Yes in this run")
        out += [f"PROBLEM {p}" for p in self.problems]
        if self.problem_count > len(self.problems):
            out.append(f"... and {self.problem_count - len(self.problems)} more problems")
        out.append("soak: " + ("FAILED" if self.problems else "all invariants held"))
        return "\n".join(out)


def run(args):
    os.makedirs(args.out, exist_ok=True)
    script = os.path.join(args.out, "soak.txt")
    trace = os.path.join(args.out, "trace.jsonl")
    rss_path = os.path.join(args.out, "rss.txt")
    storage = os.path.join(args.out, "storage")
    shutil.rmtree(storage, ignore_errors=True)  # fresh: the rate prompt comes back
    text, warm_up_frame = make_script(args.frames, args.seed, args.state_every)
    with open(script, "w") as f:
        f.write(text)
    lang = args.lang or LANGUAGES[args.seed % len(LANGUAGES)]
    cmd = [args.bin, "--headless", "--frames", str(args.frames), "--seed", str(args.seed),
           "--lang", lang, "--script", script, "--trace", trace, "--storage", storage,
           "--log", os.path.join(args.out, "log.txt")]
    limit_s = args.time_limit_s
    if limit_s is None:
        limit_s = TIME_LIMIT_BASE_S + args.frames / FRAMES_PER_S_FLOOR
    start = time.monotonic()
    timed_out = False
    with open(os.path.join(args.out, "stderr.txt"), "w") as err:
        proc = subprocess.Popen(cmd, stderr=err)
    with open(rss_path, "w") as rss:
        while proc.poll() is None:
            if time.monotonic() - start > limit_s:
                proc.kill()  # a hanging app: stopped, and its trace checked as far as it goes
                proc.wait()
                timed_out = True
                break
            try:
                with open(f"/proc/{proc.pid}/status") as st:
                    for line in st:
                        if line.startswith("VmRSS:"):
                            rss.write(f"{time.monotonic() - start:.2f} {line.split()[1]}\n")
            except OSError:
                pass
            time.sleep(args.sample)
    seconds = time.monotonic() - start
    check = Check(state_every=args.state_every)
    if timed_out:
        check.problem(0, f"the app had not ended after {limit_s:.0f} s and was stopped")
    elif proc.returncode != 0:
        with open(os.path.join(args.out, "stderr.txt")) as f:
            tail = f.read()[-2000:]
        check.problem(0, f"exit code {proc.returncode}: {tail.strip()}")
    if os.path.exists(trace):
        check.trace(trace)
    else:
        check.problem(0, "the app wrote no trace")
    check.storage(storage)
    rss = check.rss(read_rss(rss_path), args.rss_limit_kb, warm_up_frame)
    print(f"soak: {args.frames} frames, seed {args.seed}, language {lang}, {seconds:.1f} s "
          f"({args.frames / seconds:.0f} frames/s); files in {args.out}")
    report = check.report(args.frames, rss)
    print(report)
    return 1 if check.problems else 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="what", required=True)
    s = sub.add_parser("script")
    s.add_argument("--frames", type=int, required=True)
    s.add_argument("--seed", type=int, default=1)
    s.add_argument("--state-every", type=int, default=250)
    c = sub.add_parser("check")
    c.add_argument("trace")
    c.add_argument("--frames", type=int, default=0)
    c.add_argument("--rss")
    c.add_argument("--rss-limit-kb", type=int)
    c.add_argument("--warm-up-frame", type=int, default=0, help="the frame the script's warm-up ends")
    c.add_argument("--state-every", type=int, default=STATE_EVERY, help="frames between the script's state entries")
    r = sub.add_parser("run")
    r.add_argument("--bin", required=True)
    r.add_argument("--frames", type=int, required=True)
    r.add_argument("--out", required=True)
    r.add_argument("--seed", type=int, default=1)
    r.add_argument("--lang", help="what OsLanguage answers (default: one of the six, by the seed)")
    r.add_argument("--state-every", type=int, default=250)
    r.add_argument("--sample", type=float, default=0.2, help="seconds between RSS samples")
    r.add_argument("--rss-limit-kb", type=int, help="fail when RSS grows more after warm-up")
    r.add_argument("--time-limit-s", type=float,
                   help=f"stop the app as hanging after this long (default {TIME_LIMIT_BASE_S} s and 1 s "
                        f"for every {FRAMES_PER_S_FLOOR} frames)")
    a = p.parse_args()
    if a.what == "script":
        sys.stdout.write(make_script(a.frames, a.seed, a.state_every)[0])
        return 0
    if a.what == "check":
        check = Check(state_every=a.state_every)
        check.trace(a.trace)
        rss = check.rss(read_rss(a.rss), a.rss_limit_kb, a.warm_up_frame)
        print(check.report(a.frames or check.last_frame, rss))
        return 1 if check.problems else 0
    return run(a)


if __name__ == "__main__":
    sys.exit(main())
