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
# Everything the generator wrote (fonts and content were copied in, not generated).
while IFS= read -r -d '' f; do
  rel="${f#"$out"/}"
  case "$rel" in assets/fonts/* | assets/content/* | log.txt) continue ;; esac
  if ! cmp -s "$f" "$root/$rel"; then echo "differs from the committed file: $root/$rel"; status=1; fi
done < <(find "$out" -type f -print0)
# And nothing committed among the generated kinds is left over from an earlier generation.
while IFS= read -r -d '' f; do
  rel="${f#"$root"/}"
  [ -f "$out/$rel" ] || { echo "committed but no longer generated: $f"; status=1; }
done < <(find "$root/assets/pictures" "$root/assets/sound" -type f \( -name '*.png' -o -name '*.ogg' \) -print0)
exit $status
