#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build (with the examples
# built as outside projects), a Release build, the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, then a short run of each
# libFuzzer target (longer runs: PANEL_FUZZ_SECONDS=600 tools/run-fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --dev

jobs=$(nproc 2>/dev/null || echo 2)

echo "== normal build (RelWithDebInfo) =="
cmake --preset default >/dev/null
cmake --build --preset default -j"$jobs"
ctest --preset default

echo "== Release build =="
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs"
# The outside-project builds ran above already.
ctest --preset release -E '^consumers$'

echo "== sanitizer build (ASan + UBSan) =="
cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --preset asan

PANEL_SKIP_SETUP=1 PANEL_FUZZ_SECONDS="${PANEL_FUZZ_SECONDS:-15}" bash tools/run-fuzz.sh

echo "All tests passed."
