#!/usr/bin/env bash
# Sets up what the demo needs, builds only the demo (Release) and starts it in
# a real window.
source "$(dirname "$0")/common.sh"
panel_setup
panel_build demo
exec build/demo/app/panel_demo "$@"
