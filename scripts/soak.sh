#!/usr/bin/env bash
# A soak over every screen: builds the app, runs it headless for FRAMES frames (default 20000)
# on a random script of touches, back keys and ads notifications (tools/soak/soak.py), and
# checks the trace's state entries and the process's memory. Exit 1 when an invariant broke.
#   SOAK_SEED=N   the script's and the app's seed (default 1)
#   SANITIZE=1    runs the AddressSanitizer build (build-asan/); memory growth is then reported
#                 but not judged, since the sanitizer's own bookkeeping grows
#   RELEASE=1     runs a Release build (build-release/), as shipped: for long runs
# Files (script, trace, RSS samples, log) are left in build*/soak/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
frames="${1:-20000}"
seed="${SOAK_SEED:-1}"
"$root/scripts/setup.sh"
export BUILD_TARGET=vellaro  # the app alone
if [ "${SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR="$root/build-asan"
  "$root/scripts/build.sh" -DVELLARO_SANITIZE=ON -DVELLARO_BENCH=OFF
  limit=()
elif [ "${RELEASE:-0}" = "1" ]; then
  export BUILD_DIR="$root/build-release"
  "$root/scripts/build.sh" -DCMAKE_BUILD_TYPE=Release -DVELLARO_BENCH=OFF
  limit=(--rss-limit-kb 1024)
else
  export BUILD_DIR="$root/build"
  "$root/scripts/build.sh"
  limit=(--rss-limit-kb 1024)
fi
export SDL_AUDIODRIVER=dummy
python3 "$root/tools/soak/soak.py" run --bin "$BUILD_DIR/vellaro" --frames "$frames" \
  --seed "$seed" --out "$BUILD_DIR/soak" "${limit[@]}"
