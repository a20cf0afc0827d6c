#!/usr/bin/env bash
# The batch simulation of the installed program in a sample installation: the
# usage text, a CSV path that cannot be made, three played matches and their
# table, the same bytes again from the same seed, and a shorter run's rows as
# the first rows of a longer one.
#   sim_session.sh GAME_FOLDER
set -uo pipefail
game="$1"
cd "$game"
export SDL_VIDEO_DRIVER=offscreen

fail() {
    echo "FAIL: $*"
    exit 1
}

run() {  # expected-exit-code words...
    local code="$1"
    shift
    out="$(timeout 300 ./torvane_Yrra -sim "$@" 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -eq "$code" ] || fail "-sim $*: exit code $rc, expected $code"
}

run 2 Reds AWAYS 3
grep -qxF "usage: torvane_Yrra -sim HOME AWAY COUNT [SEED] [shipped|fixed] [arena=TEAM] [OUTPUT.csv]" <<<"$out" ||
    fail "no usage line"
grep -qxF "  1  AWAYS.TEM  Away Skaters" <<<"$out" || fail "no team list"
run 2 homers aways 0

run 1 0 1 3 "$game/missing/out.csv"
grep -qxF "error: The CSV file $game/missing/out.csv cannot be created (the folder $game/missing does not exist)." \
    <<<"$out" || fail "the path and the reason were not named"
grep -q "^match" <<<"$out" && fail "matches were played without a CSV"

run 0 homers "Away Skaters" 3 7 first.csv
for i in 0 1 2; do
    grep -qE "^match $i: Home Rollers [0-9]+, Away Skaters [0-9]+$" <<<"$out" || fail "no line for match $i"
done
grep -qE "^3 of 3 matches, [0-9]+ ticks in [0-9.]+ s: [0-9]+ ticks a second, [0-9]+x real time$" <<<"$out" ||
    fail "no summary"
grep -qxF "first.csv" <<<"$out" || fail "the summary does not name the CSV"
# The statistics columns take the names of the sample's StatID enumeration.
header="match,seed,plans,difficulty,period_ms,team,side,player,row,health,score,opponent_score"
header+=",id_STAT_Goals,id_STAT_Shots,id_STAT_QuickReleases,"
[[ "$(head -n 1 first.csv)" == "$header"* ]] || fail "header: $(head -n 1 first.csv)"
[ "$(head -n 1 first.csv | tr ',' '\n' | wc -l)" -eq 61 ] || fail "header: $(head -n 1 first.csv)"
[ "$(head -n 1 first.csv | tr ',' '\n' | tail -n 1)" = "id_STAT_KnockOuts" ] || fail "header: $(head -n 1 first.csv)"
[ "$(tail -n +2 first.csv | wc -l)" -eq 24 ] || fail "$(tail -n +2 first.csv | wc -l) rows, expected 24"
[ "$(tail -n +2 first.csv | cut -d, -f1,2 | uniq | tr '\n' ' ')" = "0,7 1,8 2,9 " ] ||
    fail "matches and seeds: $(tail -n +2 first.csv | cut -d, -f1,2 | uniq | tr '\n' ' ')"
ls "$game" | grep -q "first.csv." && fail "a temporary file was left beside the CSV"

# The table's bytes are pinned: a change that only makes the batch faster keeps
# them. A change meant to change the play updates the digest.
digest="$(sha256sum first.csv | cut -d' ' -f1)"
[ "$digest" = afc3f92384d387ca5738414e028227f15680a87f1849db0a0ad4bc64ed9fe678 ] ||
    fail "the table's digest is $digest"

run 0 0 1 3 fixed 7 second.csv
cmp first.csv second.csv || fail "the same seed gave other bytes"

# A run's first matches do not depend on how many follow.
run 0 homers aways 2 7 two.csv
[ "$(wc -l <two.csv)" -eq 17 ] || fail "$(wc -l <two.csv) lines in the two-match table, expected 17"
head -n 17 first.csv | cmp - two.csv || fail "the first two matches of a longer run differ"
echo "PASS"
