#!/usr/bin/env python3
"""Checks of the soak tool: the script it writes and the faults its trace check catches."""

import contextlib
import io
import json
import os
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402


def state(frame, screen="room_menu", ronda=1, num_test=1, puntos=0, contador=0, fade=False,
          extra=()):
    objects = [{"kind": "gestion_publi", "x": 0, "y": 0, "visible": True, "suspended": False}]
    if fade:
        objects.append({"kind": "fade", "x": 0, "y": 0, "visible": True, "suspended": False})
    objects += list(extra)
    return {"frame": frame, "state": {
        "screen": screen,
        "app_globals": {"ronda": ronda, "num_test": num_test, "puntos": puntos},
        "gestion_publi": {"contador_publi": contador},
        "fade": {"a": 0} if fade else None,
        "objects": objects}}


def counted(frame, count, room):
    """The ad manager's two debug lines for one counted screen change."""
    return [{"frame": frame, "log": f"Num publi: {count}"}, {"frame": frame, "log": f"Room: {room}"}]


def road(frames, every=250):
    """A sound trace of `frames` frames: tests played from the test selection to the result one
    after another at the script's pace, and a state entry every `every` frames."""
    entries = [{"frame": 102, "switch": "room_menu"}]
    at = 135
    while at + 750 <= frames:
        entries += [{"frame": at, "switch": "room_menu_tests"}, {"frame": at + 35, "switch": "room_instrucciones"}]
        entries += [{"frame": at + 75 + 65 * r, "switch": "room_test"} for r in range(10)]
        entries.append({"frame": at + 750, "switch": "room_resultado"})
        at += 850
    entries += [state(f) for f in range(every, frames + 1, every)]
    entries.append({"frame": frames, "call": "BannerShow", "args": []})  # the trace reaches the last frame
    return sorted(entries, key=lambda e: e["frame"])


def check_of(entries, frames=None, rss=None, limit=None, warm_up_frame=0):
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
        for e in entries:
            f.write(json.dumps(e) + "\n")
    c = soak.Check(min_warm_up_frames=0)  # these traces are short
    c.trace(f.name)
    os.unlink(f.name)
    rss_result = c.rss(rss or [], limit, warm_up_frame)
    report = c.report(frames or c.last_frame, rss_result)
    return c, report


class TraceCheck(unittest.TestCase):
    def test_a_sound_run_passes_and_counts_tests_and_screens(self):
        entries = [{"frame": 102, "switch": "room_menu"}, state(250),
                   {"frame": 500, "switch": "room_resultado"},
                   state(500, screen="room_resultado", ronda=11, puntos=27, fade=True), state(750),
                   {"frame": 900, "switch": "room_resultado"}]
        c, report = check_of(entries)
        self.assertEqual(c.problems, [], report)
        self.assertEqual(c.tests_completed, 2)
        self.assertEqual(c.switches["room_menu"], 1)
        self.assertIn("all invariants held", report)

    def test_a_long_run_must_get_somewhere(self):
        # Every invariant holds on a run that never leaves the main menu: it fails all the same.
        stuck = [{"frame": 102, "switch": "room_menu"}] + [state(f) for f in range(250, 45001, 250)]
        c, report = check_of(stuck, frames=45000)
        self.assertIn("soak: FAILED", report)
        for screen in soak.SCREENS[2:]:
            self.assertTrue(any(f"{screen} was switched to 0 times by frame" in p for p in c.problems), report)
        self.assertTrue(any("no test was completed" in p for p in c.problems), report)
        # Every screen visited, tests completed early, then a stretch with none: that stretch is named.
        road = [{"frame": 102, "switch": "room_menu"}]
        for f, screen in enumerate(soak.SCREENS[2:], 1):
            road.append({"frame": 200 * f, "switch": screen})
        road.append({"frame": 21000, "switch": "room_resultado"})
        c, report = check_of(road, frames=60000)
        self.assertEqual([p for p in c.problems if "no test was completed" in p],
                         ["frame 60000: no test was completed in frames 40000-60000"], report)

    def test_a_short_run_must_get_somewhere_from_its_first_thousand_frames(self):
        c, report = check_of(road(1500))
        self.assertEqual(c.problems, [], report)
        stuck = [{"frame": 102, "switch": "room_menu"}] + [state(f) for f in range(250, 1501, 250)]
        c, report = check_of(stuck)
        self.assertIn("frame 1000: room_test was switched to 0 times by frame 1000 (the script's road reaches it 5 times)",
                      c.problems, report)
        self.assertIn("frame 1200: room_resultado was switched to 0 times by frame 1200 (the script's road reaches it 1 times)",
                      c.problems, report)
        # Stuck after its first rounds: the result never comes.
        c, report = check_of([e for e in road(1500) if e.get("switch") != "room_resultado"])
        self.assertEqual([p for p in c.problems if "room_resultado" in p],
                         ["frame 1200: room_resultado was switched to 0 times by frame 1200 (the script's road reaches it 1 times)"])

    def test_a_trace_without_its_state_entries_fails(self):
        entries = road(3000)
        c, report = check_of(entries)
        self.assertEqual(c.problems, [], report)
        self.assertIn("state entries checked: 12", report)
        for kept, name in [(0, "all removed"), (6, "half removed")]:
            with self.subTest(name):
                states = [e for e in entries if "state" in e][:kept]
                c, report = check_of([e for e in entries if "state" not in e] + states, frames=3000)
                self.assertIn(f"frame 3000: {kept} state entries checked in 3000 frames; one every 250 frames gives 12",
                              c.problems, report)

    def test_the_marker_written_on_yes_must_be_looked_up_and_found_after(self):
        base = [{"frame": 102, "switch": "room_menu"}]
        yes = {"frame": 120, "call": "CreateEmptyFile", "args": ["ry.dat"], "result": True}
        visit = {"frame": 150, "switch": "room_menu_tests"}
        found = {"frame": 150, "call": "FileExists", "args": ["ry.dat"], "result": True}
        visit2 = {"frame": 200, "switch": "room_menu_tests"}
        lost = {"frame": 200, "call": "FileExists", "args": ["ry.dat"], "result": False}
        after = {"frame": 201, "log": "Num publi: 0"}
        c, report = check_of(base + [yes, visit, found])
        self.assertEqual(c.problems, [], report)
        self.assertIn('Yes wrote "ry.dat" at frame 120, looked up and found on all 1 visits', report)
        c, report = check_of(base + [yes, visit, found, visit2, lost])
        self.assertIn('frame 200: "ry.dat" was written at frame 120 but is not found', c.problems)
        # The lookups removed: each visit after Yes is named, whatever follows it.
        missed = 'the test selection was entered after the rate prompt\'s Yes without looking "ry.dat" up'
        for entries in (base + [yes, visit, visit2], base + [yes, visit, after], base + [yes, visit]):
            c, report = check_of(entries)
            self.assertIn(f"frame 150: {missed}", c.problems, report)
        c, report = check_of(base + [yes, visit, visit2])
        self.assertIn(f"frame 200: {missed}", c.problems, report)
        c, report = check_of(base + [dict(yes, result=False)])
        self.assertIn('frame 120: the rate prompt\'s Yes could not write "ry.dat"', c.problems)
        c, _ = check_of(base + [yes])
        with tempfile.TemporaryDirectory() as folder:
            c.storage(folder)
            self.assertTrue(any("is not in" in p for p in c.problems), c.problems)

    def test_each_broken_invariant_is_named(self):
        two_fades = [{"kind": "fade", "x": 0, "y": 0, "visible": True, "suspended": False}]
        cases = [
            (state(5, screen="room_nowhere"), "not one of the six"),
            (state(5, ronda=0), "ronda 0 outside 1..11"),
            (state(5, ronda=12), "ronda 12 outside 1..11"),
            (state(5, num_test=5), "num_test 5 outside 1..4"),
            (state(5, screen="room_resultado", puntos=9), "puntos 9 outside 10..40"),
            (state(5, screen="room_resultado", puntos=41), "puntos 41 outside 10..40"),
            (state(5, contador=-1), "contador_publi -1 is not a count"),
            (state(5, contador=3), "contador_publi 3 where the counting rule gives 0"),
            (state(5, fade=True, extra=two_fades), "2 objects of kind fade"),
            (state(5, extra=[{"kind": "minicorazon", "x": 1, "y": 1, "visible": True,
                              "suspended": False}] * (soak.MAX_OBJECTS + 1)), "objects (more than"),
            ({"frame": 5, "state": dict(state(5)["state"], gestion_publi=None, objects=[])},
             "no gestion_publi"),
            ({"frame": 5, "switch": "room_elsewhere"}, "not one of the six"),
            ({"frame": 5, "call": "EndApp", "args": []}, "the app ended itself"),
        ]
        for entry, words in cases:
            with self.subTest(words=words):
                c, report = check_of([{"frame": 1, "switch": "room_menu"}, entry])
                self.assertTrue(any(words in p for p in c.problems), report)
                self.assertIn("FAILED", report)

    def test_the_count_follows_the_counting_rule(self):
        # A whole test from the start (counts 0 to 13, leaving 14 on the result), out of the
        # result and the selection by back keys (uncounted; the main menu caps 14 at 8), and a
        # second whole test that passes 14, up to the interstitial decision that resets it.
        first = [(0, "room_menu"), (1, "room_menu_tests"), (2, "room_instrucciones")] + [
            (3 + i, "room_test") for i in range(10)] + [(13, "room_resultado")]
        second = [(8, "room_menu"), (9, "room_menu_tests"), (10, "room_instrucciones")] + [
            (11 + i, "room_test") for i in range(10)] + [(21, "room_resultado"), (22, "room_menu_tests")]
        entries = [{"frame": 1, "switch": "room_menu"}]
        for n, (count, room) in enumerate(first):
            entries += counted(10 + n, count, room)
        entries += [{"frame": 40, "switch": "room_menu_tests"}, {"frame": 41, "switch": "room_menu"}]
        for n, (count, room) in enumerate(second):
            entries += counted(50 + n, count, room)
        at_21 = len(entries) - 2
        c, report = check_of(entries + [state(100, contador=0)])
        self.assertEqual(c.problems, [], report)
        c, report = check_of(entries[:at_21] + [state(70, screen="room_resultado", ronda=11, puntos=20, contador=22)])
        self.assertEqual(c.problems, [], report)
        self.assertEqual((c.max_contador, c.above_14), (22, 1))
        cases = [
            (entries[:31] + counted(45, 14, "room_menu"), "counted from 14 where the counting rule gives 8"),
            (entries + counted(60, 1, "room_menu_tests"), "counted from 1 where the counting rule gives 0"),
            (entries[:7] + [state(40, screen="room_instrucciones", contador=2)],
             "contador_publi 2 where the counting rule gives 3"),
        ]
        for broken, words in cases:
            with self.subTest(words=words):
                c, report = check_of(broken)
                self.assertTrue(any(words in p for p in c.problems), report)

    def test_a_short_trace_fails(self):
        c, report = check_of([{"frame": 1, "switch": "room_menu"}, state(100)], frames=200)
        self.assertIn("ends before frame 200", report)

    def test_memory_growth_after_warm_up_fails_and_flat_memory_passes(self):
        warm = [(t * 0.5, 50000 + t * 100) for t in range(30)]  # grows during warm-up only
        flat = warm + [(soak.WARM_UP_S + t * 0.5, 54000) for t in range(40)]
        growing = warm + [(soak.WARM_UP_S + t * 0.5, 54000 + t * 100) for t in range(40)]
        base = [{"frame": 1, "switch": "room_menu"}, state(100)]
        c, report = check_of(base, rss=flat, limit=1024)
        self.assertEqual(c.problems, [], report)
        c, report = check_of(base, rss=growing, limit=1024)
        self.assertTrue(any("RSS grew 3300 kB" in p for p in c.problems), report)
        # Growth within the script's own warm-up (here its first 60 of 100 frames) is not judged.
        late = warm + [(soak.WARM_UP_S + t * 0.5, 54000 + min(t, 20) * 100) for t in range(40)]
        c, report = check_of(base, rss=late, limit=1024)
        self.assertTrue(any("RSS grew" in p for p in c.problems), report)
        c, report = check_of(base, rss=late, limit=1024, warm_up_frame=60)
        self.assertEqual(c.problems, [], report)
        # A cache that gives memory back and takes it again is flat: peaks are compared.
        evicting = warm + [(soak.WARM_UP_S + t * 0.5, 54000 - (t % 7) * 900) for t in range(40)]
        c, report = check_of(base, rss=evicting, limit=1024)
        self.assertEqual(c.problems, [], report)


class Run(unittest.TestCase):
    def test_a_hanging_app_is_stopped_at_the_time_limit(self):
        with tempfile.TemporaryDirectory() as out:
            app = os.path.join(out, "hangs")
            with open(app, "w") as f:
                f.write("#!/bin/sh\nexec sleep 600\n")
            os.chmod(app, 0o755)
            args = soak.argparse.Namespace(bin=app, frames=500, out=out, seed=1, lang="en", state_every=250,
                                           sample=0.05, rss_limit_kb=None, time_limit_s=1)
            started = soak.time.monotonic()
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                code = soak.run(args)
            self.assertEqual(code, 1)
            self.assertLess(soak.time.monotonic() - started, 10)
            self.assertIn("PROBLEM frame 0: the app had not ended after 1 s and was stopped", printed.getvalue())


class Script(unittest.TestCase):
    LINE = re.compile(r"^(\d+) (tap|down|up) (\d+) (\d+)$|^(\d+) (back|state|ui \w+|notify \{.*\}|ads \{.*\})$")

    def test_the_script_is_well_formed_in_frame_order_and_never_touches_the_exit_button(self):
        text, _ = soak.make_script(40000, 7, 250)
        exit_box = soak.box(*soak.EXIT_BUTTON)
        frames, commands = [], set()
        for line in text.splitlines():
            m = self.LINE.match(line)
            self.assertIsNotNone(m, line)
            frames.append(int(line.split()[0]))
            commands.add(line.split()[1])
            if m.group(2) in ("tap", "down"):
                self.assertFalse(soak.inside(exit_box, int(m.group(3)), int(m.group(4))), line)
        self.assertEqual(frames, sorted(frames))
        self.assertLessEqual(frames[-1], 40000)
        self.assertEqual(commands, {"tap", "down", "up", "back", "notify", "ads", "ui", "state"})

    def test_play_episodes_touch_every_option_picture_and_every_test_button(self):
        text, _ = soak.make_script(40000, 7, 250)
        taps = {tuple(map(int, l.split()[2:4])) for l in text.splitlines() if " tap " in l}
        for kind in soak.OPTIONS + ["boton_chico"]:
            for x, y, picture in soak.CONTROLS[kind]:
                b = soak.box(x, y, picture)
                self.assertTrue(any(soak.inside(b, *p) for p in taps), (kind, x, y))

    def test_the_same_seed_gives_the_same_script(self):
        self.assertEqual(soak.make_script(5000, 3, 100), soak.make_script(5000, 3, 100))
        self.assertNotEqual(soak.make_script(5000, 3, 100), soak.make_script(5000, 4, 100))


if __name__ == "__main__":
    unittest.main()
