#!/usr/bin/env bash
# Builds the examples as an outside program would, three ways — against the
# installed package (find_package), as a subproject (add_subdirectory) and
# through pkg-config — and runs each headless, checking what it draws.
#
#   run_consumers.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)

for tool in convert pkg-config; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done

fail() { echo "FAIL: $*" >&2; exit 1; }

# The colour at (x, y) of a PNG, as RRGGBB.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
expect_pixel() {
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$1 at ($2, $3): $got, expected $4 ($5)"
}

# Runs the examples found in $1 and checks their pictures.
check_examples() {
  local bin=$1 how=$2 out="$work/out-$2"
  mkdir -p "$out"
  "$bin/toolpanel" --snapshot "$out" >/dev/null
  expect_pixel "$out/start.png" 150 150 C8E6FF "$how: the tool panel's body"
  expect_pixel "$out/collapsed.png" 150 150 FFFFFF "$how: the form where the rolled-up panel was"
  [ "$(pixel "$out/collapsed.png" 150 15)" != FFFFFF ] || fail "$how: the caption bar is gone"

  "$bin/load_form" --snapshot "$out" "$src/examples/load_form/panels.form" >/dev/null
  expect_pixel "$out/form.png" 255 70 FFA500 "$how: the sliding panel read from the description"
  expect_pixel "$out/form.png" 150 110 C8E6FF "$how: the tool panel read from the description"
  printf 'object F : TForm {\n  Width = 100\n  Bogus = 1\n}\n' >"$work/bad.form"
  if "$bin/load_form" --snapshot "$out" "$work/bad.form" 2>"$work/err.txt"; then
    fail "$how: a bad description was accepted"
  fi
  grep -q "line 3" "$work/err.txt" || fail "$how: the read error does not name the line: $(cat "$work/err.txt")"

  "$bin/png_images" --snapshot "$out" "$src/examples/png_images/green-disc.png" \
                    "$src/examples/png_images/orange-disc.png" >/dev/null
  expect_pixel "$out/images.png" 46 34 00A000 "$how: the first PNG's opaque middle"
  expect_pixel "$out/images.png" 126 34 FF8C00 "$how: the second PNG's opaque middle"
  expect_pixel "$out/images.png" 31 13 "$(pixel "$out/images.png" 12 12)" "$how: the first PNG's transparent corner"
  # The tool window: an empty white name field, then typing, Alt+K into the
  # editable kind box and Alt+B ticking Bold.
  "$bin/tool_window" --snapshot "$out" >/dev/null
  expect_pixel "$out/start.png" 300 22 FFFFFF "$how: the name edit's empty field"
  expect_pixel "$out/start.png" 83 118 FFFFFF "$how: Bold unticked at the start"
  expect_pixel "$out/typed.png" 83 118 000000 "$how: Bold ticked by Alt+B"
  "$bin/load_form" --snapshot "$out" "$src/examples/load_form/tool_window.form" >/dev/null
  expect_pixel "$out/form.png" 300 22 FFFFFF "$how: the name edit read from the description"
  expect_pixel "$out/form.png" 83 144 000000 "$how: Wrap lines ticked in the description"
  echo "$how: the examples build and draw as expected"
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# 1. The installed package.
cmake -S "$src/examples" -B "$work/package" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/package" -j"$jobs" >/dev/null
check_examples "$work/package" find_package

# 2. A subproject of an outside build.
cmake -S "$src/tests/consumers/subproject" -B "$work/subproject" -DPANELKIT_SOURCE="$src" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/subproject" -j"$jobs" >/dev/null
check_examples "$work/subproject/examples" add_subdirectory

# 3. pkg-config, with nothing of CMake.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
mkdir -p "$work/pc"
for example in toolpanel load_form png_images tool_window; do
  extra=""
  [ "$example" = toolpanel ] && extra=$(pkg-config --cflags sdl2)
  # shellcheck disable=SC2046
  c++ -std=c++20 -O1 $extra "$src/examples/$example/main.cpp" -o "$work/pc/$example" \
      $(pkg-config --cflags --libs panelkit-sdl)
done
check_examples "$work/pc" pkg-config
