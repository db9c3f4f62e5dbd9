#!/usr/bin/env bash
# The snapshot tool's command line: help, version, refused options and
# arguments (exit 2, nothing written), a description rendered to a PNG, and a
# bad description (the reader's error with the line, exit 1).
#
#   snapshot_cli.sh PANEL_SNAPSHOT SOURCE-DIR
set -uo pipefail
tool=$1
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

# run EXPECTED-EXIT ARGS...: runs the tool, keeps its output in out.txt/err.txt.
run() {
  local expected=$1
  shift
  "$tool" "$@" >out.txt 2>err.txt
  local got=$?
  [ "$got" -eq "$expected" ] || fail "'$*' exited $got, expected $expected: $(cat err.txt)"
}

run 0 --help
grep -q -- "--form" out.txt || fail "--help does not list --form"
run 0 --version
grep -Eq "^panel_snapshot [0-9]+\.[0-9]+" out.txt || fail "--version printed: $(cat out.txt)"

for args in "--bogus" "-x" "a b" "--dpi" "--dpi 7" "--dpi 96x" "--form f.form" "--out o.png" \
            "--form f.form --out o.png extra"; do
  # shellcheck disable=SC2086
  run 2 $args
  grep -q "^usage: panel_snapshot" err.txt || fail "'$args' gave no usage line: $(cat err.txt)"
done
[ -z "$(ls -A . | grep -v -e '^out.txt$' -e '^err.txt$')" ] || fail "refused command lines wrote files: $(ls -A)"

run 0 --form "$src/examples/load_form/panels.form" --out form.png --dpi 96
[ -s form.png ] || fail "--form wrote no picture"
head -c 8 form.png | od -An -c | grep -q "P   N   G" || fail "form.png is not a PNG"

printf 'object F : TForm {\n  Width = 100\n  Nope = 1\n}\n' >bad.form
run 1 --form bad.form --out bad.png
grep -q "line 3" err.txt || fail "bad description: $(cat err.txt)"
[ ! -e bad.png ] || fail "a picture was written for a bad description"

# The demo's own form class, from a file: the file is what is drawn.
sed 's/^  Color = clBtnFace$/  Color = clLime/' "$src/app/Unit1.form" >demo.form
grep -q "Color = clLime" demo.form || fail "could not make an edited copy of the demo's description"
run 0 --form demo.form --out demo.png
[ -s demo.png ] || fail "the demo's class from a file wrote no picture"
if command -v convert >/dev/null; then
  corner=$(convert demo.png -format "%[hex:p{2,2}]" info: | cut -c1-6)
  [ "$corner" = 00FF00 ] || fail "the edited description was not drawn: the form's corner is $corner"
fi

# What the reader refuses: the root's class named with the wrong keyword, a
# root that is not a form, a class nobody registered.
printf 'inherited F : TForm {\n  Width = 100\n}\n' >inherited.form
printf 'object P : TPanel {\n  Width = 100\n}\n' >panel.form
printf '// a comment\nobject X : TNoSuchForm {\n}\n' >unknown.form
for f in inherited panel unknown; do
  run 1 --form $f.form --out $f.png
  grep -q "$f.form: " err.txt || fail "$f.form: the error does not name the file: $(cat err.txt)"
  [ ! -e $f.png ] || fail "$f.form: a picture was written"
done
grep -q "line 1" <("$tool" --form inherited.form --out x.png 2>&1) || fail "inherited: no line in the error"

run 1 --form missing.form --out m.png
grep -q "missing.form" err.txt || fail "a missing file is not named: $(cat err.txt)"

mkdir shots
run 0 shots
[ -s shots/01-start.png ] || fail "the scripted sequence wrote no pictures"
exit $status
