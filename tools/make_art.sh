#!/usr/bin/env bash
# Regenerates the app's pictures, intro sound and assets/LICENSES.md, and the
# contact sheets docs/contact_test*.png, then self-checks them.
# Run from anywhere: bash tools/make_art.sh [options of tools/art/make_all.py]
# Needs Debian's python3-pil, sox, libsox-fmt-all and fonts-noto-color-emoji.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if ! /usr/bin/python3 -c 'import PIL' 2>/dev/null; then
  echo "make_art: /usr/bin/python3 has no Pillow (apt-get install -y python3-pil)" >&2
  exit 2
fi
exec /usr/bin/python3 "$here/art/make_all.py" --root "$(dirname "$here")" "$@"
