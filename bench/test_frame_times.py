"""The frame summaries and the launcher they are measured through.

Usage: python3 bench/test_frame_times.py LAUNCHER"""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import frame_times as ft  # noqa: E402

FIXTURE = os.path.join(HERE, "fixtures", "round_and_prompt")
LAUNCHER = None


def fixture_entries():
    rows = ft.read(FIXTURE + ".times")
    switches, suspended = ft.read_trace(FIXTURE + ".trace.jsonl")
    return ft.entries(rows, ft.ratios(rows), switches, suspended)


class Summaries(unittest.TestCase):
    def test_each_visit_and_overlay_stretch_is_its_own_entry(self):
        got = [(e.name, e.visit, e.start) for e in fixture_entries()]
        self.assertEqual(got, [
            ("room_test", 1, 1),
            ("room_test", 2, 7),  # the next round: the same screen id, a visit of its own
            ("room_menu_tests + rate_prompt", 1, 14),
            ("room_menu_tests after rate_prompt", 1, 18),
        ])

    def test_kinds_count_from_the_first_drawn_frame(self):
        kinds = {f[0]: (e.visit, f[1]) for e in fixture_entries() for f in e.frames}
        cases = [
            (6, (1, "fade")),     # the black switch frame closes the old visit
            (7, (2, "first")),    # the new round's first frame is not a fade
            (8, (2, "second")),
            (9, (2, "third")),
            (10, (2, "fade")),
            (11, (2, "steady")),
            (13, (2, "fade")),    # labelled with the new screen, drawn by the old one
            (14, (1, "first")),
            (17, (1, "steady")),  # the cover is suspended under the prompt: nothing fades
            (18, (1, "first")),   # the prompt closed: the screen shows again, its cover resumed
            (21, (1, "fade")),
            (22, (1, "steady")),
        ]
        for frame, want in cases:
            with self.subTest(frame=frame):
                self.assertEqual(kinds[frame], want)

    def test_no_fade_under_the_interstitial(self):
        rows = [(1, "room_menu_tests", 0.3, 0.1)] + [
            (f, "room_menu_tests+interstitial+fade", 0.2, 0.1) for f in range(2, 7)]
        kinds = [f[1] for f in ft.entries(rows, ft.ratios(rows), [], [])[1].frames]
        self.assertEqual(kinds, ["first", "second", "third", "steady", "steady"])

    def test_session_worst_and_frames_over_the_bound(self):
        s = ft.session(fixture_entries())
        self.assertEqual(s["frames"], 22)
        self.assertEqual(s["worst"][:3], (40.0, 7, "room_test+fade"))
        self.assertEqual(s["over"], 10)  # frames 1-3, 7-9, 14, 15, 18 and 19 take over 0.4 ms
        self.assertEqual(s["over_by_kind"], {"steady": 0, "fade": 0, "first": 4, "second": 4, "third": 2})

    def test_pooled_by_name(self):
        pooled = ft.by_name(fixture_entries())
        self.assertEqual(pooled[("room_test", "first")], [9.0, 40.0])
        self.assertEqual(len(pooled[("room_test", "fade")]), 5)  # frames 5, 6, 10, 12, 13
        self.assertEqual(pooled[("room_menu_tests + rate_prompt", "steady")], [2.0])

    def test_a_trace_of_another_run_is_refused(self):
        rows = ft.read(FIXTURE + ".times")
        with self.assertRaisesRegex(ValueError, "frame 7 shows room_test, but the trace switched to room_menu"):
            ft.entries(rows, ft.ratios(rows), [(6, "room_menu")], [])

    def test_runs_with_other_frames_are_refused(self):
        rows = ft.read(FIXTURE + ".times")
        other = rows[:5] + [(6, "room_menu+fade", 0.6, 0.1)] + rows[6:]
        with self.assertRaisesRegex(ValueError, "differ"):
            ft.median_runs([rows, other])

    def test_a_malformed_line_is_named(self):
        with tempfile.NamedTemporaryFile("w", suffix=".times", delete=False) as f:
            f.write("1 room_menu 0.5 0.1\n2 room_menu 0.5\n")
        with self.assertRaisesRegex(ValueError, r"\.times:2: expected FRAME SCREEN WORK_MS MEMCPY_MS"):
            ft.read(f.name)
        os.unlink(f.name)


@unittest.skipUnless(len(sys.argv) > 1, "needs the launcher's path")
class Launcher(unittest.TestCase):
    def test_exit_codes_and_signals(self):
        for cmd, want in [(["true"], 0), (["sh", "-c", "exit 3"], 3), (["sh", "-c", "kill -9 $$"], 137),
                          (["/nonexistent/program"], 127)]:
            with self.subTest(cmd=cmd):
                self.assertEqual(ft.launch(LAUNCHER, cmd)[0], want)

    def test_peak_memory_and_time_are_the_childs(self):
        touch = "b = bytearray(64 << 20); import time; time.sleep(0.2)"
        _, ms, peak, _, _ = ft.launch(LAUNCHER, [sys.executable, "-c", touch])
        self.assertGreaterEqual(peak, 64)
        self.assertGreaterEqual(ms, 200)
        _, _, small, _, _ = ft.launch(LAUNCHER, ["true"])
        self.assertLess(small, 16)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        LAUNCHER = sys.argv.pop(1)
        sys.argv.append("-v")
    unittest.main()
