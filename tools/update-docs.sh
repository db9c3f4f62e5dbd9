#!/usr/bin/env bash
# Regenerates docs/properties.md from the classes' published-property tables.
source "$(dirname "$0")/common.sh"
panel_build default --target panel_propref
build/default/tools/propref/panel_propref docs/properties.md
echo "docs/properties.md written"
