#!/usr/bin/env bash
# Compares the symbols a shared library exports in namespace panelkit with
# the list kept in the tree, or writes that list when PANELKIT_UPDATE_SYMBOLS
# is set (tools/update-symbols.sh does so). Names are demangled and sorted.
# A symbol that LOWER exports too is left out: the SDL library's list holds
# what it adds to the main library.
#
#   exported-symbols.sh SYMBOLS-FILE LIBRARY [LOWER]
set -euo pipefail
file=$1
lib=$2
lower=${3:-}
nm=${NM:-nm}

cxxfilt=${CXXFILT:-c++filt}

# Our own names only (functions, data, vtables, type information and thunks
# of namespace panelkit), and only the strong ones (text, data, read-only
# data, bss). Weak symbols are the copies of inline functions, templates
# (std:: ones over our types among them) and of the vtables of classes
# without a key function: every program that uses them makes its own, and
# which of them the library keeps follows the optimisation level.
ours='^_Z(TV|TI|TS|TT|GV|Th-?n?[0-9]+_|Tv-?n?[0-9]+_-?n?[0-9]+_)?N8panelkit'
list() {
  "$nm" -D --defined-only "$1" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | grep -E "$ours" | "$cxxfilt" |
    LC_ALL=C sort -u
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list "$lib" >"$work/built"
if [ -n "$lower" ]; then
  list "$lower" >"$work/lower"
  LC_ALL=C comm -23 "$work/built" "$work/lower" >"$work/own"
  mv "$work/own" "$work/built"
fi

name=$(basename "$file")
if [ -n "${PANELKIT_UPDATE_SYMBOLS:-}" ]; then
  {
    echo "# The strong symbols the shared library exports in namespace panelkit,"
    echo "# demangled and sorted. A test compares them with the build;"
    echo "# tools/update-symbols.sh writes this file. Commit a change together with"
    echo "# the code that makes it."
    cat "$work/built"
  } >"$file"
  echo "$name: $(wc -l <"$work/built") symbols written"
  exit 0
fi

[ -f "$file" ] || { echo "FAIL: $file does not exist; run tools/update-symbols.sh" >&2; exit 1; }
grep -v '^#' "$file" | LC_ALL=C sort -u >"$work/kept"
LC_ALL=C comm -13 "$work/kept" "$work/built" >"$work/appeared"
LC_ALL=C comm -23 "$work/kept" "$work/built" >"$work/gone"
if [ ! -s "$work/appeared" ] && [ ! -s "$work/gone" ]; then
  echo "$name: the $(wc -l <"$work/built") exported symbols match the list"
  exit 0
fi
echo "FAIL: the symbols exported by $(basename "$lib") differ from $file" >&2
if [ -s "$work/appeared" ]; then
  echo "Exported now, not in the list ($(wc -l <"$work/appeared")):" >&2
  sed 's/^/  + /' "$work/appeared" >&2
fi
if [ -s "$work/gone" ]; then
  echo "In the list, no longer exported ($(wc -l <"$work/gone")):" >&2
  sed 's/^/  - /' "$work/gone" >&2
fi
cat >&2 <<MSG
A symbol that appears is new API (or an internal that lost its hidden
visibility); one that disappears breaks programs linked against the library.
If the change is meant, run tools/update-symbols.sh and commit the list with
the change; see CONTRIBUTING.md, "Exported symbols".
MSG
exit 1
