#!/usr/bin/env bash
# Sets up, builds the "bench" preset (Release) and runs every benchmark
# program, printing its figures. The real-window benchmarks (start-up,
# roll-up, SDL timer) need a display; without one they run on a virtual X
# server started here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --dev

jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  numfile=$(mktemp)
  # Xvfb picks a free display number and writes it to fd 3.
  # -noreset: as on a desktop, the server does not start over each time its
  # last client leaves (which would slow every start-up measured).
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$numfile"' EXIT
  for _ in $(seq 150); do [ -s "$numfile" ] && break; sleep 0.1; done
  [ -s "$numfile" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$numfile")"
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
