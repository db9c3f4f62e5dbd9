#!/usr/bin/env bash
# Sets up, builds and starts the demo in a real window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc 2>/dev/null || echo 2)"
if [ ! -x build/default/app/panel_demo ]; then
  echo "The demo application is not built yet." >&2
  exit 1
fi
exec build/default/app/panel_demo
