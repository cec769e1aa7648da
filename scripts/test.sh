#!/usr/bin/env bash
# Sets up, builds and runs every test. With SANITIZE=1 builds into build-asan with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
if [ "${SANITIZE:-0}" = "1" ]; then
  export BUILD_DIR="$root/build-asan"
  "$root/scripts/build.sh" -DVELLARO_SANITIZE=ON -DVELLARO_BENCH=OFF
else
  export BUILD_DIR="$root/build"
  "$root/scripts/build.sh"
fi
export SDL_AUDIODRIVER=dummy
# The tests' scratch files in the build's own folder: two builds' test runs at once (the
# sanitizer build, a second checkout) never share a scratch path.
export TMPDIR="$BUILD_DIR/test-tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
