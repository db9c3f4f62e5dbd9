#!/usr/bin/env bash
# Sets up, builds and runs every test: the normal build (with the examples
# built as outside projects), a Release build, the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, then a short run of each
# libFuzzer target (longer runs: PANEL_FUZZ_SECONDS=600 tools/run-fuzz.sh).
source "$(dirname "$0")/common.sh"
panel_setup --dev

echo "== normal build (RelWithDebInfo) =="
panel_build default
ctest --preset default

echo "== Release build =="
panel_build release
# The outside-project builds ran above already.
ctest --preset release -E '^consumers$'

echo "== sanitizer build (ASan + UBSan) =="
panel_build asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/lsan.supp" \
  ctest --preset asan

PANEL_FUZZ_SECONDS="${PANEL_FUZZ_SECONDS:-15}" bash tools/run-fuzz.sh

echo "All tests passed."
