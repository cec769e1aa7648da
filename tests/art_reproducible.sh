#!/usr/bin/env bash
# The art generator, run afresh into a scratch folder, must rebuild the committed assets and
# contact sheets byte for byte (and pass its own self-check on the way).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
mkdir -p "$out/assets" && cp -r "$root/assets/fonts" "$root/assets/content" "$out/assets/"
bash "$root/tools/make_art.sh" --assets "$out/assets" --docs "$out/docs" > "$out/log.txt" 2>&1 \
  || { cat "$out/log.txt"; exit 1; }
status=0
for f in "$out"/assets/*.* "$out"/docs/*; do
  name="$(basename "$f")"
  if [ -f "$out/assets/$name" ] && [ "$f" = "$out/assets/$name" ]; then ref="$root/assets/$name"; else ref="$root/docs/$name"; fi
  if ! cmp -s "$f" "$ref"; then echo "differs from the committed file: $ref"; status=1; fi
done
exit $status
