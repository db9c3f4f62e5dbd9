#!/usr/bin/env bash
# Builds the examples as an outside program would, three ways — against the
# installed package (find_package), as a subproject (add_subdirectory) and
# through pkg-config — and runs each headless, checking what it draws. Also
# checks the packaging's manners: a consumer on a later C++ standard stays on
# it, a subproject installs nothing of the library, and a program linked by
# hand that never registered the components is told so.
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

# The package asks for C++20 as a minimum, never as the standard: a consumer
# on C++23 is compiled as C++23.
std_flags() { grep -o -- '-std=[a-z+0-9]*' "$1" | sort -u | tr '\n' ' '; }
cmake -S "$src/examples" -B "$work/cxx23" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_STANDARD=23 -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build "$work/cxx23" --target load_form -j"$jobs" >/dev/null
flags=$(std_flags "$work/cxx23/compile_commands.json")
echo "$flags" | grep -Eq -- '-std=(c|gnu)\+\+(23|2b)' || fail "a C++23 consumer is not compiled as C++23: $flags"
echo "$flags" | grep -q -- 'c++20' && fail "a C++23 consumer is also given C++20: $flags"
echo "find_package: a C++23 consumer is compiled with $flags"

# 2. A subproject of an outside build.
cmake -S "$src/tests/consumers/subproject" -B "$work/subproject" -DPANELKIT_SOURCE="$src" \
      -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/subproject" -j"$jobs" >/dev/null
check_examples "$work/subproject/examples" add_subdirectory

# Installing the outer project installs nothing of the library.
cmake --install "$work/subproject" --prefix "$work/outer" >/dev/null
if [ -d "$work/outer" ] && [ -n "$(find "$work/outer" -mindepth 1 -print -quit)" ]; then
  fail "the subproject installed into the outer project's prefix: $(find "$work/outer" -type f | head -5)"
fi
echo "add_subdirectory: the outer project's install holds nothing of the library"

# 3. pkg-config, with nothing of CMake.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# A program linked by hand has no run path: shared libraries are found as
# the loader finds any library outside the system's folders.
export LD_LIBRARY_PATH="$prefix/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
mkdir -p "$work/pc"
for example in toolpanel load_form png_images tool_window; do
  extra=""
  [ "$example" = toolpanel ] && extra=$(pkg-config --cflags sdl2)
  # shellcheck disable=SC2046
  c++ -std=c++20 -O1 $extra "$src/examples/$example/main.cpp" -o "$work/pc/$example" \
      $(pkg-config --cflags --libs panelkit-sdl)
done
check_examples "$work/pc" pkg-config

pc_flags=$(pkg-config --cflags panelkit-sdl)
case " $pc_flags " in *" -std="*) fail "pkg-config forces a language standard: $pc_flags" ;; esac
# shellcheck disable=SC2046
c++ -std=c++23 -O1 "$src/examples/load_form/main.cpp" -o "$work/pc/load_form23" $(pkg-config --cflags --libs panelkit-sdl)
mkdir -p "$work/out-pc23"
"$work/pc/load_form23" --snapshot "$work/out-pc23" "$src/examples/load_form/panels.form" >/dev/null ||
  fail "pkg-config: the C++23 build of load_form does not run"
echo "pkg-config: a C++23 consumer builds and runs"

# Linked by hand with only -lpanelkit: the reader's error for a component
# whose registration never ran names the cause and the call that mends it.
# shellcheck disable=SC2046
c++ -std=c++20 -O1 "$src/tests/streaming/probe/RegistrationProbe.cpp" -o "$work/pc/registration_probe" \
    $(pkg-config --cflags --libs panelkit)
"$work/pc/registration_probe" >/dev/null || fail "pkg-config: the registration probe failed"
echo "pkg-config: a program linked by hand is told to register the components"
