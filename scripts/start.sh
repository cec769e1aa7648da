#!/usr/bin/env bash
# Sets up, builds and starts Vellaro in a window. Arguments go to the app (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start: there is no display here, so no window can open." >&2
  echo "start: run it headless instead, e.g." >&2
  echo "  $root/build/vellaro --headless --frames 130 --script docs/examples/menu.txt --trace t.jsonl" >&2
  echo "start: or under a virtual display: xvfb-run -s '-screen 0 1080x1920x24' $root/build/vellaro" >&2
  exit 1
fi
exec "$root/build/vellaro" "$@"
