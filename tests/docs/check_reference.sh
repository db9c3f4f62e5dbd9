#!/usr/bin/env bash
# Runs Doxygen over the public headers as the docs-reference target does,
# without writing the pages, and fails on any warning: an undocumented
# public member, a reference that does not resolve, a bad command.
#
#   check_reference.sh DOXYGEN DOXYFILE
set -euo pipefail
doxygen=$1
doxyfile=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
  cat "$doxyfile"
  echo "OUTPUT_DIRECTORY = $work"
  echo "WARN_LOGFILE = $work/warnings.log"
  echo "WARN_AS_ERROR = NO"
  echo "GENERATE_HTML = NO"  # the pages are the target's; the check needs only the warnings
} >"$work/Doxyfile"
"$doxygen" "$work/Doxyfile" >"$work/out.txt" 2>&1 || { cat "$work/out.txt" >&2; exit 1; }
# A member inherited by many classes is reported once a class: once is enough.
# A warning about the configuration itself goes to the output, not the log.
{
  sort -u "$work/warnings.log" | awk -F: '!seen[$1 ":" $2]++'
  grep -i 'warning' "$work/out.txt" | grep -v 'No output formats selected' || true
} >"$work/unique.log"
if [ -s "$work/unique.log" ]; then
  echo "FAIL: the reference has $(wc -l <"$work/unique.log") warnings:" >&2
  cat "$work/unique.log" >&2
  echo "Document the member where it is declared (/// above it, ///< after it); see CONTRIBUTING.md." >&2
  exit 1
fi
echo "the reference builds without warnings"
