#!/usr/bin/env bash
# The sample installation's maker on its command line: --help and -h print the
# usage and write nothing; an option it does not know, a missing or a second
# folder are refused with 2 and write nothing; a folder is written.
#   make_sample_install_cli.sh MAKE_SAMPLE_INSTALL
set -uo pipefail
tool="$1"
root="$(mktemp -d "${TMPDIR:-/tmp}/yrra-sample-cli-XXXXXX")"
trap 'rm -rf "$root"' EXIT
cd "$root" || exit 1
fail() {
    echo "FAIL: $1"
    exit 1
}
#   words | status | what standard output holds (a pattern, or empty for nothing)
while IFS='|' read -r words status shown; do
    # shellcheck disable=SC2086
    out="$("$tool" $words 2>err.txt)"
    rc=$?
    [ "$rc" -eq "$status" ] || fail "$words: exit status $rc, expected $status ($(cat err.txt))"
    if [ -n "$shown" ]; then
        grep -q "$shown" <<<"$out" || fail "$words: standard output: $out"
    else
        [ -z "$out" ] || fail "$words: wrote to standard output: $out"
        grep -q "usage: make_sample_install" err.txt || fail "$words: no usage on standard error"
    fi
    [ -z "$(ls -A . | grep -vx err.txt)" ] || fail "$words: wrote $(ls -A . | grep -vx err.txt)"
    echo "$words: $rc"
done <<'CASES'
--help|0|^usage: make_sample_install \[--update\] FOLDER$
-h|0|^usage: make_sample_install
--update --help|0|^usage: make_sample_install
game --help|0|^usage: make_sample_install
--verbose game|2|
-x|2|
--update --update game|2|
|2|
game other|2|
--update|2|
CASES
grep -q 'unknown option "--verbose"' <("$tool" --verbose game 2>&1) || fail "the unknown option is not named"
"$tool" game >/dev/null || fail "a folder was not written"
[ -f game/TORVEX.EXE ] || fail "no installation in the folder"
"$tool" --update game >/dev/null || fail "--update over the folder failed"
echo "PASS"
