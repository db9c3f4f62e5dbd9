#!/usr/bin/env bash
# Rewrites abi/*.symbols from a build: the lists of symbols the shared
# libraries export, which the abi.* tests compare with the build.
#
#   tools/update-symbols.sh [BUILD-DIR]     (default: build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build is not a configured build with the tests" >&2; exit 1; }
cmake --build "$build" -j"${PANEL_JOBS:-6}"
PANELKIT_UPDATE_SYMBOLS=1 ctest --test-dir "$build" -R '^abi\.' --output-on-failure
git --no-pager diff --stat -- abi/ || true
