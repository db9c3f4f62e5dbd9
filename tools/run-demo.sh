#!/usr/bin/env bash
# Sets up what the demo needs, builds only the demo (Release) and starts it in
# a real window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset demo >/dev/null
cmake --build --preset demo -j"$(nproc 2>/dev/null || echo 2)"
exec build/demo/app/panel_demo "$@"
