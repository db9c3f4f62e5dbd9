#!/usr/bin/env bash
# Sets up, builds the "bench" preset (Release) and runs every benchmark
# program, printing its figures. The SDL timer bench needs a display; without
# one it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"

status=0
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  exe="build/bench/bench/$name"
  [ -x "$exe" ] || { echo "missing $exe" >&2; status=1; continue; }
  echo "== $name =="
  runner=()
  if [ "$name" = "SdlTimerBench" ] && [ -z "${DISPLAY:-}" ]; then runner=(xvfb-run -a); fi
  "${runner[@]}" "$exe" --benchmark_counters_tabular=true "$@" || status=1
done
exit $status
