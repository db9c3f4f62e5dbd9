#!/usr/bin/env bash
# Regenerates docs/properties.md from the classes' published-property tables.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc 2>/dev/null || echo 2)" --target panel_propref
build/default/tools/propref/panel_propref docs/properties.md
echo "docs/properties.md written"
