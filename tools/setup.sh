#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any is missing.
# Sourced by the run scripts; safe to run on its own.
set -euo pipefail

PANEL_PACKAGES=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev
  googletest libgtest-dev libbenchmark-dev
  fonts-liberation2
  xvfb xdotool imagemagick x11-utils
)

missing=()
for p in "${PANEL_PACKAGES[@]}"; do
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
