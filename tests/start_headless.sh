#!/usr/bin/env bash
# `bash scripts/start.sh` on a machine with no display plays the tour headless, says where its
# screenshots and trace are, keeps the hint for a virtual display and ends 0.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
said="$(env -u DISPLAY -u WAYLAND_DISPLAY START_OUT="$out" bash "$root/scripts/start.sh" --lang fr 2>&1)" || {
  echo "start.sh ended $?: $said"; exit 1; }
fail() { echo "start_headless: $1"; echo "$said"; exit 1; }
for shot in 01_splash 02_main_menu 03_test_selection 04_instructions 05_round_1 06_round_1_answered 07_round_2; do
  [ -s "$out/$shot.png" ] || fail "no $shot.png"
done
grep -q '"switch":"room_test"' "$out/trace.jsonl" || fail "the trace never reaches a round"
grep -q '"result":"fr"' "$out/trace.jsonl" || fail "the arguments did not reach the app"
grep -qF "are in $out" <<<"$said" || fail "it does not say where the pictures are"
grep -qF "xvfb-run" <<<"$said" || fail "the hint for a virtual display is gone"
echo "start_headless: ok"
