#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
#
#   setup.sh          what building and running the demo needs
#   setup.sh --dev    that and what the tests, benchmarks and fuzzers need
#
# Called by the run scripts; safe to run on its own.
set -euo pipefail

# Building the library and the demo, and running the demo.
PANEL_PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libdbus-1-dev libfreetype-dev libfontconfig-dev libpng-dev libharfbuzz-dev libfribidi-dev
  libicu-dev
  fonts-liberation2
  # Fallback faces: Arabic, Hebrew, Greek, Cyrillic and symbols; CJK (a compact one);
  # Hangul and Thai (small ones); colour emoji.
  fonts-dejavu-core fonts-droid-fallback fonts-alee fonts-tlwg-loma fonts-noto-color-emoji
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev
)
# Tests, end-to-end tests, benchmarks and fuzzers.
PANEL_DEV_PACKAGES=(
  clang libclang-rt-14-dev
  googletest libgtest-dev libbenchmark-dev
  xvfb xdotool imagemagick x11-utils python3
  # Devanagari, for the shaping tests.
  fonts-lohit-deva
  at-spi2-core dbus python3-gi gir1.2-atspi-2.0
  # The screen reader the end-to-end accessibility test listens with.
  orca
  # The end-to-end tests on Wayland: a headless compositor and its picture
  # taker, the libraries of the virtual input devices, and what SDL draws
  # with there (OpenGL through Mesa) and the cursors it shows.
  sway grim libwayland-dev libxkbcommon-dev xkb-data libegl-mesa0 libgl1-mesa-dri adwaita-icon-theme
  # The API reference (the docs-reference target, the docs.reference test).
  doxygen
)

wanted=("${PANEL_PACKAGES[@]}")
if [ "${1:-}" = "--dev" ]; then
  wanted+=("${PANEL_DEV_PACKAGES[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
