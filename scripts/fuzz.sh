#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, into build-fuzz/) and runs every target: first once over each
# input of fuzz/regressions/TARGET/, then fuzzing for SECONDS (default 30) from its seed corpus
# fuzz/corpus/TARGET/ and what earlier runs added in build-fuzz/corpus/TARGET/.
#   FUZZ_TARGETS="fuzz_script ..."  only these targets
#   FUZZ_JOBS=N                     N processes per target sharing its corpus (libFuzzer's
#                                   -jobs/-workers), each for SECONDS: a crash ends only its own
#                                   process (for long campaigns; each process logs to
#                                   build-fuzz/TARGET.jobs/fuzz-K.log)
#   FUZZ_RUNS=N                     stop a target after about N inputs in all (with FUZZ_JOBS,
#                                   N/FUZZ_JOBS each), or after SECONDS, whichever comes first
#   FUZZ_COVERAGE=1                 instead of fuzzing, builds with source coverage (into
#                                   build-fuzz-cov/) and reports the lines each target's corpus
#                                   reaches in the app's own files
# Exits 1 if any target crashed; crashing inputs are left in build-fuzz/artifacts/TARGET/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
jobs="${FUZZ_JOBS:-}"
build="$root/build-fuzz"
coverage="${FUZZ_COVERAGE:-0}"
if [ "$coverage" = "1" ]; then build="$root/build-fuzz-cov"; fi

"$root/scripts/setup.sh"
mkdir -p "$build"
CXX=clang++-14 cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLARO_FUZZ_COVERAGE="$([ "$coverage" = "1" ] && echo ON || echo OFF)" \
  > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j"$(nproc)"

# The dictionary each target mutates with.
dict_of() {
  case "$1" in
    fuzz_script) echo script ;;
    fuzz_ads_settings | fuzz_notifications) echo json ;;
    fuzz_png) echo png ;;
    fuzz_fonts) echo text ;;
    fuzz_sound) echo ogg ;;
    fuzz_command_line) echo options ;;
    *) echo toml ;;
  esac
}

if [ -n "${FUZZ_TARGETS:-}" ]; then
  read -r -a targets <<< "$FUZZ_TARGETS"
else
  targets=()
  for src in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

# The app's files a target is about, for its coverage report.
sources_of() {
  case "$1" in
    fuzz_script) echo "$root/cli/script.cpp $root/platform/sim/ads_settings.cpp" ;;
    fuzz_ads_settings) echo "$root/platform/sim/ads_settings.cpp" ;;
    fuzz_notifications) echo "$root/ads $root/platform/runtime $root/app $root/cli/script.cpp" ;;
    fuzz_interface_texts) echo "$root/data/interface_texts.cpp" ;;
    fuzz_test_content) echo "$root/data/test_content.cpp" ;;
    fuzz_round_table) echo "$root/data/round_table.cpp" ;;
    fuzz_png) echo "$root/platform/sdl/pictures/png_file.cpp" ;;
    fuzz_fonts) echo "$root/platform/sdl/text/font_file.cpp $root/platform/sdl/text/text_renderer.cpp $root/platform/sdl/text/glyph_atlas.cpp $root/platform/sdl/text/tinted_glyph_blend.cpp" ;;
    fuzz_sound) echo "$root/platform/sdl/sound/sound_player.cpp" ;;
    fuzz_command_line) echo "$root/cli/options.cpp $root/cli/same_file.cpp $root/cli/numbers.cpp" ;;
  esac
}

if [ "$coverage" = "1" ]; then
  for t in "${targets[@]}"; do
    mkdir -p "$root/build-fuzz/corpus/$t"
    rm -f "$build/$t".*.profraw
    # One process an input, so that an input that still crashes loses only its own coverage.
    find "$root/build-fuzz/corpus/$t" "$root/fuzz/corpus/$t" -type f -print0 \
      | LLVM_PROFILE_FILE="$build/$t.%4m.profraw" xargs -0 -n 1 -P "$(nproc)" "$build/$t" \
        > "$build/$t.log" 2>&1 || true
    llvm-profdata-14 merge -sparse "$build/$t".*.profraw -o "$build/$t.profdata"
    echo "== $t (lines and branches reached by $(find "$root/build-fuzz/corpus/$t" "$root/fuzz/corpus/$t" -type f | wc -l) inputs)"
    # shellcheck disable=SC2046
    llvm-cov-14 report "$build/$t" -instr-profile="$build/$t.profdata" $(sources_of "$t")
  done
  exit 0
fi

# System libraries' own leaks, by library name (fuzz/lsan.supp).
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=0
for t in "${targets[@]}"; do
  art="$build/artifacts/$t"
  work="$build/corpus/$t"
  log="$build/$t.log"
  mkdir -p "$art" "$work"
  shopt -s nullglob
  regressions=("$root/fuzz/regressions/$t"/*)
  shopt -u nullglob
  if [ ${#regressions[@]} -gt 0 ]; then
    if ! "$build/$t" "${regressions[@]}" > "$build/$t.regressions.log" 2>&1; then
      echo "fuzz: $t: a regression input fails:" >&2
      grep -E "ERROR|SUMMARY|what\(\)|runtime error|Running:" "$build/$t.regressions.log" | tail -6 >&2
      failed=1
      continue
    fi
  fi
  args=(-max_total_time="$seconds" -print_final_stats=1 -dict="$root/fuzz/dict/$(dict_of "$t").dict"
        -artifact_prefix="$art/")
  status=0
  start=$(date +%s)
  if [ -n "$jobs" ]; then
    [ -n "${FUZZ_RUNS:-}" ] && args+=(-runs=$(( (FUZZ_RUNS + jobs - 1) / jobs )))
    rm -rf "$build/$t.jobs"
    mkdir -p "$build/$t.jobs"
    (cd "$build/$t.jobs" && "$build/$t" "${args[@]}" -jobs="$jobs" -workers="$jobs" \
      "$work" "$root/fuzz/corpus/$t" > "$log" 2>&1) || status=$?
    # Each process's last status line counts its inputs; the highest coverage of them is shown.
    runs=0
    for j in "$build/$t.jobs"/fuzz-*.log; do
      n=$(grep -oE '^#[0-9]+' "$j" | tail -1 | tr -d '#')
      runs=$((runs + ${n:-0}))
      grep -qE "ERROR|runtime error|deadly signal" "$j" && status=1
    done
    cov=$(cat "$build/$t.jobs"/fuzz-*.log | grep -oE 'cov: [0-9]+' | sort -t' ' -k2 -n | tail -1)
  else
    [ -n "${FUZZ_RUNS:-}" ] && args+=(-runs="$FUZZ_RUNS")
    "$build/$t" "${args[@]}" "$work" "$root/fuzz/corpus/$t" > "$log" 2>&1 || status=$?
    runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -1)
  fi
  took=$(( $(date +%s) - start ))
  crashes=$(find "$art" -type f | wc -l)
  echo "fuzz: $t: ${runs:-0} inputs in ${took}s (${jobs:-1} processes), ${cov:-cov: ?}, $crashes crashing inputs"
  if [ "$status" -ne 0 ] || [ "$crashes" -gt 0 ]; then
    echo "fuzz: $t: crashed (log $log, inputs in $art)" >&2
    grep -E "ERROR|SUMMARY|what\(\)|runtime error" "$log" | head -6 >&2
    failed=1
  fi
done
exit "$failed"
