#!/usr/bin/env bash
# The browser test: builds the page (scripts/web.sh) and the native binary it is compared with,
# then drives the page in the system's Chromium. Screenshots go to build-web/test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$root/build-web}"
"$root/scripts/web.sh"
if [ ! -x "$root/build/vellaro" ]; then  # the native binary alone, when no build is there
  "$root/scripts/setup.sh"
  BUILD_TARGET=vellaro "$root/scripts/build.sh"
fi
node "$root/web/browser_test.mjs" --site "$out/site" --native "$root/build/vellaro" --out "$out/test"
# Without sight and without touch: the accessibility tree, the keyboard and axe-core.
node "$root/web/a11y_test.mjs" --site "$out/site" --out "$out/test/a11y"
