#!/usr/bin/env python3
"""Checks of the soak tool: the script it writes and the faults its trace check catches."""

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
        entries = [{"frame": 102, "switch": "room_menu"}, state(110),
                   {"frame": 500, "switch": "room_resultado"},
                   state(510, screen="room_resultado", ronda=11, puntos=27, fade=True),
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
            self.assertTrue(any(f"{screen} was never switched to" in p for p in c.problems), report)
        self.assertTrue(any("no test was completed" in p for p in c.problems), report)
        # Every screen visited, tests completed early, then a stretch with none: that stretch is named.
        road = [{"frame": 102, "switch": "room_menu"}]
        for f, screen in enumerate(soak.SCREENS[2:], 1):
            road.append({"frame": 200 * f, "switch": screen})
        road.append({"frame": 21000, "switch": "room_resultado"})
        c, report = check_of(road, frames=60000)
        self.assertEqual([p for p in c.problems if "no test was completed" in p],
                         ["frame 60000: no test was completed in frames 40000-60000"], report)

    def test_the_marker_written_on_yes_must_be_found_after(self):
        base = [{"frame": 102, "switch": "room_menu"}]
        yes = {"frame": 900, "call": "CreateEmptyFile", "args": ["ry.dat"], "result": True}
        found = {"frame": 1200, "call": "FileExists", "args": ["ry.dat"], "result": True}
        lost = {"frame": 1500, "call": "FileExists", "args": ["ry.dat"], "result": False}
        c, report = check_of(base + [yes, found])
        self.assertEqual(c.problems, [], report)
        self.assertIn('Yes wrote "ry.dat" at frame 900', report)
        c, report = check_of(base + [yes, found, lost])
        self.assertIn('frame 1500: "ry.dat" was written at frame 900 but is not found', c.problems)
        c, report = check_of(base + [dict(yes, result=False)])
        self.assertIn('frame 900: the rate prompt\'s Yes could not write "ry.dat"', c.problems)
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
