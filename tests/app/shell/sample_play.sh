#!/usr/bin/env bash
# Twenty batch matches of the two sample teams on their sample plans: none
# stalls, both sides score over them, the table counts passes, shots, checks,
# points and point tries, and a second run from the same seed writes the same bytes.
#   sample_play.sh GAME_FOLDER
set -uo pipefail
game="$1"
cd "$game"
export SDL_VIDEO_DRIVER=offscreen

fail() {
    echo "FAIL: $*"
    exit 1
}

play() {  # csv
    out="$(timeout 500 ./torvane_Yrra -sim homers aways 20 11 "$1" 2>&1)"
    rc=$?
    echo "$out"
    [ "$rc" -eq 0 ] || fail "exit code $rc"
}

play first.csv
grep -qE "^20 of 20 matches," <<<"$out" || fail "a match stalled"
grep -qi "stall" <<<"$out" && fail "a match stalled"

# The column of a statistic by its name in the header.
column() {
    head -n 1 first.csv | tr ',' '\n' | grep -nxF "$1" | cut -d: -f1
}
# The sum of a column over the rows of one side (or both, for an empty side).
total() {  # column side
    tail -n +2 first.csv | awk -F, -v c="$1" -v s="$2" 's == "" || $7 == s { t += $c } END { printf "%d", t }'
}
for stat in id_STAT_Goals id_STAT_Shots id_STAT_Passes id_STAT_Checks; do
    [ -n "$(column "$stat")" ] || fail "no column $stat"
done
score="$(column score)"
# Every row of a side carries the side's score, four rows a match.
home_goals=$(( $(total "$score" home) / 4 ))
away_goals=$(( $(total "$score" away) / 4 ))
echo "goals: home $home_goals, away $away_goals"
[ "$home_goals" -gt 0 ] || fail "the home side never scored"
[ "$away_goals" -gt 0 ] || fail "the away side never scored"
# The match information's statistics page shows the points and their tries.
for stat in id_STAT_Passes id_STAT_Shots id_STAT_Checks id_STAT_Points id_STAT_PointTries; do
    n="$(total "$(column "$stat")" "")"
    echo "$stat: $n"
    [ "$n" -gt 0 ] || fail "no $stat over twenty matches"
done

play second.csv
cmp first.csv second.csv || fail "the same seed gave other bytes"
echo "PASS"
