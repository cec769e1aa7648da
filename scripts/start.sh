#!/usr/bin/env bash
# Sets up, builds the app (not the tests or benchmarks) and starts Vellaro in a window.
# Arguments go to the app (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
app="${BUILD_DIR:-$root/build}/vellaro"
"$root/scripts/setup.sh"
BUILD_TARGET=vellaro "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start: there is no display here, so no window can open." >&2
  echo "start: run it headless instead (its screenshot and trace go to $root/out), e.g." >&2
  echo "  mkdir -p '$root/out' && cd '$root/out' && '$app' --headless --frames 130 --script '$root/docs/examples/menu.txt' --trace t.jsonl" >&2
  echo "start: or under a virtual display:" >&2
  echo "  xvfb-run -s '-screen 0 1080x1920x24' '$app'" >&2
  exit 1
fi
exec "$app" "$@"
