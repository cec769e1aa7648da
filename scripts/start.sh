#!/usr/bin/env bash
# Sets up, builds the app (not the tests or benchmarks) and starts Vellaro in a window; with no
# display, plays a short tour headless and says where its screenshots and trace are. Arguments go
# to the app (see --help).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
app="${BUILD_DIR:-$root/build}/vellaro"
"$root/scripts/setup.sh"
BUILD_TARGET=vellaro "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No window can open here: play a short tour headless instead (docs/examples/tour.txt), its
  # screenshots and trace written into out/.
  out="${START_OUT:-$root/out}"  # START_OUT: elsewhere (the tests)
  mkdir -p "$out"
  echo "start: there is no display here, so no window can open; playing a short tour headless instead."
  (cd "$out" && "$app" --headless --seed 1 --storage "$out/storage" --script "$root/docs/examples/tour.txt" \
    --trace trace.jsonl "$@")
  echo "start: the tour's screenshots and trace are in $out:"
  (cd "$out" && ls -1 -- *.png trace.jsonl | sed 's/^/  /')
  echo "start: to open the window, run it under a virtual display:"
  echo "  xvfb-run -s '-screen 0 1080x1920x24' '$app'"
  exit 0
fi
exec "$app" "$@"
