#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each one for
# PANEL_FUZZ_SECONDS (default 20) from its seed corpus. A crashing input is
# kept in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${PANEL_SKIP_SETUP:-}" ] || bash tools/setup.sh --dev
jobs=$(nproc 2>/dev/null || echo 2)
echo "== fuzz targets (short run) =="
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs" --target reader_fuzz bitmap_fuzz input_fuzz text_fuzz
artifacts="$PWD/build/fuzz/artifacts"
mkdir -p "$artifacts"
for f in build/fuzz/fuzz/*_fuzz; do
  [ -x "$f" ] || continue
  name=$(basename "$f" _fuzz)
  corpus="fuzz/corpus/$name"
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  log="$work.log"
  echo "-- $name"
  if ! "$f" -max_total_time="${PANEL_FUZZ_SECONDS:-20}" -artifact_prefix="$artifacts/$name-" "$work" >"$log" 2>&1; then
    tail -n 60 "$log"
    echo "fuzz target $name failed; the input is in $artifacts" >&2
    exit 1
  fi
  grep -E "^Done [0-9]+ runs" "$log" || true
  rm -rf "$work" "$log"
done

echo "Fuzz runs finished without a crash."
