# Sourced by the scripts in tools/: strict mode, the project root as the
# working directory, set-up at most once per run (a script that calls another
# does not install twice), and configure-plus-build of a preset.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PANEL_JOBS=$(nproc 2>/dev/null || echo 2)

# panel_setup [--dev]: installs what is missing. PANEL_SETUP_DONE records what
# has been checked in this run ("base" or "dev"); PANEL_SKIP_SETUP=1 skips it.
panel_setup() {
  local want=base
  [ "${1:-}" = "--dev" ] && want=dev
  [ -n "${PANEL_SKIP_SETUP:-}" ] && return 0
  case "${PANEL_SETUP_DONE:-}:$want" in
    dev:*|base:base) return 0 ;;
  esac
  bash tools/setup.sh "$@"
  export PANEL_SETUP_DONE=$want
}

# panel_build PRESET [cmake --build arguments...]
panel_build() {
  local preset=$1
  shift
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$PANEL_JOBS" "$@"
}
