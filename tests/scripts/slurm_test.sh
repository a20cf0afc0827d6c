#!/usr/bin/env bash
# The job script on a running one-node Slurm (scripts/slurm/setup.sh starts it
# when it is not running): an array of 8 tasks of 25 matches, one task of it
# requeued while it plays, against the same seeds run by hand; a cancelled
# array; an array with a task whose seed the program refuses.
#   slurm_test.sh REPO make_sample_install BUILD_DIR
# Exit code 77 means skipped: the packages are missing or the cluster cannot start.
set -uo pipefail
root="$1" make_sample="$2" build="$3"

env_line=$("$root/scripts/slurm/setup.sh" --no-install)
rc=$?
if [ "$rc" -ne 0 ]; then
  echo "SKIP: no Slurm cluster (scripts/slurm/setup.sh ended with $rc; .ci/run installs and starts it)"
  exit 77
fi
eval "$env_line"

game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-slurm-XXXXXX")"
jobs_started=()
cleanup() {
  [ ${#jobs_started[@]} -eq 0 ] || scancel "${jobs_started[@]}" 2>/dev/null
  rm -rf "$game"
}
trap cleanup EXIT
"$make_sample" "$game" >/dev/null || { echo "FAIL: make_sample_install"; exit 1; }
cmake --install "$build" --prefix "$game" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
[ -x "$game/yrra_slurm.sh" ] || { echo "FAIL: yrra_slurm.sh was not installed beside the program"; exit 1; }
export YRRA_MESSAGE_BOXES=stderr SDL_AUDIO_DRIVER=dummy
# Only matters for sanitizer builds.
export LSAN_OPTIONS="suppressions=$root/tests/app/shell/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
out="$game/runs"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# "STATE EXIT" of one job, or of task T of an array (JOB T).
job_field() { # job task field
  scontrol -o show job "$1" 2>/dev/null | awk -v t="$2" -v f="$3" '
    { id = ""; v = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^ArrayTaskId=/) id = substr($i, 13)
        if (index($i, f "=") == 1) v = substr($i, length(f) + 2)
      }
      if (t == "" || id == t) { print v; exit } }'
}
wait_gone() { # seconds job...
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    squeue -h -j "$(
      IFS=,
      echo "$*"
    )" 2>/dev/null | grep -q . || return 0
    sleep 0.1
  done
  return 1
}

# The same seeds by hand: task t's command, as the README's formula gives it.
hand="$game/hand"
mkdir -p "$hand"
start=$(date +%s%N)
for t in 0 1 2 3 4 5 6 7; do
  (cd "$game" && ./torvane_Yrra -sim homers aways 25 $((1 + t * 25)) fixed "$hand/part-$t.csv" >/dev/null 2>&1) &
done
wait
# One match's time, from the slowest by-hand run, is what a cancel may take
# beyond 2 s on a loaded machine or a sanitizer build: the program ends after
# the match under way.
match_ms=$((($(date +%s%N) - start) / 1000000 / 25))
hand_parts=(part-0.csv part-1.csv part-2.csv part-3.csv part-4.csv part-5.csv part-6.csv part-7.csv)
(cd "$hand" && "$game/yrra_stats" "${hand_parts[@]}" --svg margins.svg >stats.txt) ||
  { echo "FAIL: yrra_stats over the parts run by hand"; exit 1; }

# 1. The array through the submit command, task 3 requeued once it has played.
submitted=$(cd "$game" && ./yrra_slurm.sh submit 8 homers aways 25 1 fixed "$out") ||
  { echo "FAIL: submit: $submitted"; exit 1; }
[[ "$submitted" =~ ^array\ ([0-9]+),\ collect\ ([0-9]+): ]] || { echo "FAIL: submit said: $submitted"; exit 1; }
array=${BASH_REMATCH[1]} collect=${BASH_REMATCH[2]}
jobs_started+=("$array" "$collect")
for ((i = 0; i < 1200; i++)); do
  grep -q '^match 0:' "$out/$array/part-3.out" 2>/dev/null && break
  sleep 0.1
done
scontrol requeue "${array}_3" || fail "scontrol requeue ${array}_3"
wait_gone 300 "$array" "$collect" || { echo "FAIL: the array did not end in 300 s"; exit 1; }
for t in 0 1 2 3 4 5 6 7; do
  got="$(job_field "$array" "$t" JobState) $(job_field "$array" "$t" ExitCode)"
  [ "$got" = "COMPLETED 0:0" ] || fail "task $t ended $got"
  cmp -s "$out/$array/part-$t.csv" "$hand/part-$t.csv" ||
    fail "task $t's part differs from the same command run by hand"
done
[ "$(job_field "$array" 3 Restarts)" = 1 ] || fail "task 3 was not requeued"
grep -q ', run 2$' "$out/$array/part-3.status" || fail "task 3's status does not say it is its second run"
[ "$(tail -n 1 "$out/$array/part-3.status")" = "ended COMPLETED, exit 0:0" ] ||
  fail "task 3's status ends: $(tail -n 1 "$out/$array/part-3.status")"
[ "$(job_field "$collect" "" JobState)" = COMPLETED ] || fail "the collect step ended $(job_field "$collect" "" JobState)"
summary="$out/$array/summary.txt"
[ "$(head -n 1 "$summary")" = "job $array: 8 of 8 tasks completed" ] || fail "summary begins: $(head -n 1 "$summary")"
cmp -s <(sed '1,/^$/d' "$summary") "$hand/stats.txt" || {
  fail "the joined summary differs from yrra_stats over the parts run by hand"
  diff <(sed '1,/^$/d' "$summary") "$hand/stats.txt"
}
cmp -s "$out/$array/margins.svg" "$hand/margins.svg" || fail "the picture differs from the one by hand"

# 2. scancel while six tasks play and two wait (a plain sbatch, as the docs
#    show it): each running task ends with 143 and a whole part, the waiting
#    ones never start, and the collect step names them all.
array=$(cd "$game" && sbatch --parsable --array=0-7%6 --output="$out/slurm-%A_%a.out" yrra_slurm.sh task homers aways 400 1 fixed "$out") ||
  { echo "FAIL: sbatch of the array to cancel"; exit 1; }
jobs_started+=("$array")
collect=$(cd "$game" && sbatch --parsable --dependency="afterany:$array" --output="$out/slurm-%j.out" yrra_slurm.sh collect "$out" "$array" 8) ||
  { echo "FAIL: sbatch of the collect step"; exit 1; }
jobs_started+=("$collect")
# Past the launch: every running task's program has made its part.
for ((i = 0; i < 1200; i++)); do
  running=$(squeue -h -j "$array" -t RUNNING -o '%K' | sort -n)
  ready=1
  for t in $running; do [ -f "$out/$array/part-$t.csv" ] || ready=""; done
  [ "$(echo "$running" | wc -w)" -eq 6 ] && [ -n "$ready" ] && break
  sleep 0.1
done
[ "$(echo "$running" | wc -w)" -eq 6 ] || { echo "FAIL: six tasks did not start: $running"; exit 1; }
sleep 1
from=$(date +%s%N)
scancel "$array"
wait_gone 60 "$array" || fail "the cancelled tasks still run after 60 s"
took_ms=$((($(date +%s%N) - from) / 1000000))
bound_ms=$((2000 + match_ms))
echo "the cancelled array ended in $took_ms ms (bound $bound_ms ms: 2 s and a match of $match_ms ms)"
[ "$took_ms" -le "$bound_ms" ] || fail "the cancelled tasks took $took_ms ms to end"
wait_gone 120 "$collect" || fail "the collect step did not end"
summary="$out/$array/summary.txt"
for t in $running; do
  got="$(job_field "$array" "$t" JobState) $(job_field "$array" "$t" ExitCode)"
  [ "$got" = "CANCELLED 143:0" ] || fail "cancelled task $t ended $got"
  part="$out/$array/part-$t.csv"
  lines=$(wc -l <"$part")
  [ "$(head -n 1 "$part")" = "$(head -n 1 "$hand/part-0.csv")" ] || fail "task $t's part lost its header"
  [ $(((lines - 1) % 8)) -eq 0 ] || fail "task $t's part holds a cut match ($lines lines)"
  [ "$lines" -eq 1 ] || (cd "$out/$array" && "$game/yrra_stats" "part-$t.csv" >/dev/null 2>&1) ||
    fail "yrra_stats refuses task $t's part"
  grep -q "^task $t: CANCELLED, exit 143:0; its part holds $(((lines - 1) / 8)) matches" "$summary" ||
    fail "the summary does not name cancelled task $t"
  [ "$(tail -n 1 "$out/$array/part-$t.status")" = "ended CANCELLED, exit 143:0" ] ||
    fail "task $t's status ends: $(tail -n 1 "$out/$array/part-$t.status")"
done
# Task 0 plays the seeds of the first part by hand: its matches are that part's first.
n=$(wc -c <"$out/$array/part-0.csv")
[ "$n" -gt "$(wc -c <"$hand/part-0.csv")" ] || cmp -s -n "$n" "$out/$array/part-0.csv" "$hand/part-0.csv" ||
  fail "the cancelled task 0's part is not the first matches of its seeds"
for t in 6 7; do
  [ ! -e "$out/$array/part-$t.status" ] || fail "task $t ran although it was cancelled while waiting"
  grep -q "^task $t: CANCELLED, exit 0:0; it never started" "$summary" ||
    fail "the summary does not name waiting task $t"
done
grep -q "^job $array: 0 of 8 tasks completed" "$summary" || fail "summary begins: $(head -n 1 "$summary")"
[ "$(job_field "$collect" "" ExitCode)" = "1:0" ] || fail "the collect step of a cancelled array ended $(job_field "$collect" "" ExitCode)"

# 3. Task 2's seed is past the program's range: it alone fails, with the
#    program's status and message, and sbatch --wait says so.
first=$((4294967295 - 9))
array=$(cd "$game" && sbatch --parsable --array=0-2 --output="$out/slurm-%A_%a.out" --wait yrra_slurm.sh task homers aways 5 "$first" shipped "$out")
rc=$?
array=${array%%;*}
[ "$rc" -ne 0 ] || fail "sbatch --wait returned 0 for an array with a failed task"
for t in 0 1; do
  got="$(job_field "$array" "$t" JobState) $(job_field "$array" "$t" ExitCode)"
  [ "$got" = "COMPLETED 0:0" ] || fail "task $t beside the failing one ended $got"
done
got="$(job_field "$array" 2 JobState) $(job_field "$array" 2 ExitCode)"
[ "$got" = "FAILED 2:0" ] || fail "the task with a bad seed ended $got"
grep -q "4294967296" "$out/$array/part-2.err" || fail "the failed task's part-2.err does not name its seed: $(cat "$out/$array/part-2.err")"
[ ! -e "$out/$array/part-2.csv" ] || fail "the failed task wrote a part"

# 4. A word the script itself refuses: status 2, its message in Slurm's output.
job=$(cd "$game" && sbatch --parsable --output="$out/bad-%j.out" --wait yrra_slurm.sh task homers aways 0)
rc=$?
[ "$rc" -ne 0 ] || fail "sbatch --wait returned 0 for a task of 0 matches"
[ "$(job_field "${job%%;*}" "" ExitCode)" = "2:0" ] || fail "a task of 0 matches ended $(job_field "${job%%;*}" "" ExitCode)"
grep -q "matches per task must be a whole number from 1" "$out/bad-${job%%;*}.out" ||
  fail "no message for a task of 0 matches"

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
