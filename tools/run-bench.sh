#!/usr/bin/env bash
# Sets up, builds the "bench" preset (Release) and runs every benchmark
# program, printing its figures. The real-window benchmarks (start-up,
# roll-up, SDL timer) need a display; without one they run on a virtual X
# server started here.
source "$(dirname "$0")/common.sh"
panel_setup --dev
panel_build bench

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec python3 tools/xvfb.py bash tools/run-bench.sh "$@"
fi

status=0
for src in bench/*.cpp; do
  name=$(basename "$src" .cpp)
  exe="build/bench/bench/$name"
  [ -x "$exe" ] || { echo "missing $exe" >&2; status=1; continue; }
  echo "== $name =="
  "$exe" --benchmark_counters_tabular=true "$@" || status=1
done
exit $status
