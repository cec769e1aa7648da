#!/usr/bin/env bash
# Builds two commits of the app in Release, each into a folder of its own, and measures them in
# one interleaved run on the same played sessions: frames and memory (bench/report.py), start-up
# (bench/startup.py), the store pictures (bench/store_shots.py), then each goal (bench/goals.py).
# The launcher and the floor programs come from this tree. The tables go into this tree's
# docs/PERFORMANCE.md, the figures into $WORK/results/ as JSON.
#
#   bash bench/before_after.sh BEFORE AFTER [RUNS]
#     BEFORE, AFTER: commits or branches; RUNS: plays of each session per build (default 9)
#     WORK (default /tmp/vellaro-before-after): where the sources and builds go; a commit
#     already built there is reused.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: bash bench/before_after.sh BEFORE AFTER [RUNS]" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
work="${WORK:-/tmp/vellaro-before-after}"
runs="${3:-9}"
mkdir -p "$work"

# The app of one commit, built in Release from that commit's files alone: prints its path.
build_commit() {
  local sha dir
  sha="$(git -C "$root" rev-parse --verify "$1^{commit}")" || { echo "before_after: no commit $1" >&2; return 1; }
  dir="$work/$sha"
  if [ ! -x "$dir/build/vellaro" ]; then
    rm -rf "$dir"
    mkdir -p "$dir/src"
    git -C "$root" archive "$sha" | tar -x -C "$dir/src"
    if ! { cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DVELLARO_BENCH=OFF \
             && cmake --build "$dir/build" --target vellaro -j"$(nproc)"; } > "$dir/build.log" 2>&1; then
      echo "before_after: $1 ($sha) does not build; see $dir/build.log" >&2
      return 1
    fi
  fi
  echo "$dir/build/vellaro"
}

before="$(build_commit "$1")"
after="$(build_commit "$2")"
tools="$work/tools"
cmake -S "$root" -B "$tools" -DCMAKE_BUILD_TYPE=Release > "$work/tools.log" 2>&1 \
  && cmake --build "$tools" --target launcher floor_headless floor_window -j"$(nproc)" >> "$work/tools.log" 2>&1 \
  || { echo "before_after: the launcher and floors do not build; see $work/tools.log" >&2; exit 1; }

out="$work/results"
rm -rf "$out"
mkdir -p "$out"
{
  echo "before: $1 $(git -C "$root" rev-parse --short "$1^{commit}")"
  echo "after: $2 $(git -C "$root" rev-parse --short "$2^{commit}")"
  echo "started: $(date -u '+%Y-%m-%d %H:%M UTC'), load: $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$out/run.txt"
py=(/usr/bin/python3)
"${py[@]}" "$root/bench/report.py" "$tools/launcher" "$before" "$after" --runs "$runs" --out "$out"
"${py[@]}" "$root/bench/startup.py" "$tools" "$before" "$after" --out "$out"
"${py[@]}" "$root/bench/store_shots.py" "$tools/launcher" "$before" "$after" --runs 2 --out "$out"
"${py[@]}" "$root/bench/goals.py" "$out"
echo "ended: $(date -u '+%Y-%m-%d %H:%M UTC'), load: $(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$out/run.txt"
