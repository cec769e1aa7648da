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


def state(frame, screen="room_menu", ronda=1, num_test=1, puntos=0, contador=3, fade=False,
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


def check_of(entries, frames=None, rss=None, limit=None):
    with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as f:
        for e in entries:
            f.write(json.dumps(e) + "\n")
    c = soak.Check()
    c.trace(f.name)
    os.unlink(f.name)
    rss_result = c.rss(rss or [], limit)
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

    def test_each_broken_invariant_is_named(self):
        two_fades = [{"kind": "fade", "x": 0, "y": 0, "visible": True, "suspended": False}]
        cases = [
            (state(5, screen="room_nowhere"), "not one of the six"),
            (state(5, ronda=0), "ronda 0 outside 1..11"),
            (state(5, ronda=12), "ronda 12 outside 1..11"),
            (state(5, num_test=5), "num_test 5 outside 1..4"),
            (state(5, screen="room_resultado", puntos=9), "puntos 9 outside 10..40"),
            (state(5, screen="room_resultado", puntos=41), "puntos 41 outside 10..40"),
            (state(5, contador=15), "contador_publi 15 outside 0..14"),
            (state(5, contador=-1), "contador_publi -1 outside 0..14"),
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
        self.assertTrue(any("RSS grew 3900 kB" in p for p in c.problems), report)


class Script(unittest.TestCase):
    LINE = re.compile(r"^(\d+) (tap|down|up) (\d+) (\d+)$|^(\d+) (back|state|ui \w+|notify \{.*\}|ads \{.*\})$")

    def test_the_script_is_well_formed_in_frame_order_and_never_touches_the_exit_button(self):
        text = soak.make_script(40000, 7, 250)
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
        text = soak.make_script(40000, 7, 250)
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
