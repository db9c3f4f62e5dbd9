#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan), replays each target's
# regression inputs (fuzz/regressions/<target>: every input that once
# crashed) and seeds, then fuzzes each one for PANEL_FUZZ_SECONDS (default
# 20) from its seed corpus with its dictionary and input size limit. A
# crashing input is kept in build/fuzz/artifacts/; add it to the target's
# regression folder once fixed.
source "$(dirname "$0")/common.sh"
panel_setup --dev

# target  max_len (bytes): room for the largest seed and then some. The input
# target is the exception: its bytes choose steps, each painted, so short
# inputs (longer seeds are cut) run some 500 a second where 1 KB ones run
# 250, and reach more in the same time.
# An optional third field is a time limit per input, in seconds, for a target
# whose slow path is a finding: the text routine's cost must follow the
# length of its text, which its harness repeats up to 128 KB (some 3 s at
# worst under the sanitizers; a path quadratic in the length takes minutes).
targets=(
  "reader 8192"
  "roundtrip 8192"
  "bitmap 4096"
  "image 4096"
  "icon 4096"
  "input 128"
  "text 65536 10"
)

echo "== fuzz targets (short run) =="
panel_build fuzz --target reader_fuzz roundtrip_fuzz bitmap_fuzz image_fuzz icon_fuzz input_fuzz text_fuzz
artifacts="$PWD/build/fuzz/artifacts"
mkdir -p "$artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Leaks inside system libraries are not ours (fontconfig's, when a fallback face is matched).
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
for entry in "${targets[@]}"; do
  read -r name max_len timeout <<<"$entry"
  limit=(${timeout:+"-timeout=$timeout"})
  f="build/fuzz/fuzz/${name}_fuzz"
  dict="fuzz/$name.dict"
  corpus="fuzz/corpus/$name"
  regressions="fuzz/regressions/$name"
  echo "-- $name"
  # Replay first: -runs=0 runs the given inputs once and stops.
  replay=("$corpus")
  [ -d "$regressions" ] && replay+=("$regressions")
  log=$(mktemp)
  if ! "$f" -runs=0 "${limit[@]}" -dict="$dict" "${replay[@]}" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name fails on a seed or regression input" >&2
    exit 1
  fi
  # Then fuzz, in a scratch copy so the seed folder stays as committed.
  work=$(mktemp -d)
  cp -r "$corpus"/. "$work"/
  if ! "$f" -max_total_time="${PANEL_FUZZ_SECONDS:-20}" -max_len="$max_len" "${limit[@]}" -dict="$dict" \
      -artifact_prefix="$artifacts/$name-" "$work" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed; the input is in $artifacts" >&2
    exit 1
  fi
  grep -E "^(Done [0-9]+ runs|stat::)" "$log" || true
  rm -rf "$work" "$log"
done

echo "Fuzz runs finished without a crash."
