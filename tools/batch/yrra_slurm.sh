#!/usr/bin/env bash
# Runs a batch of matches as a Slurm job array, and joins its parts.
#
#   yrra_slurm.sh submit TASKS HOME AWAY K [SEED] [shipped|fixed] [OUTDIR] [-- SBATCH_OPTION...]
#     submits the array (tasks 0 to TASKS-1) and, after it, the collect step;
#     prints the two job ids. The options after -- go to both sbatch calls.
#   sbatch --array=0-N yrra_slurm.sh task HOME AWAY K [SEED] [shipped|fixed] [OUTDIR]
#     one task: task t plays K matches from seed SEED + t*K (SEED 1, fixed by
#     default) into OUTDIR/JOBID/part-t.csv (OUTDIR: yrra-runs in the folder
#     sbatch was called from), its standard output and error in part-t.out and
#     part-t.err, and what it set out to do (and, from the collect step, how
#     it ended) in part-t.status.
#   sbatch --dependency=afterany:JOBID yrra_slurm.sh collect OUTDIR JOBID TASKS
#     the tasks' states, and yrra_stats over the parts of the tasks that
#     completed, into OUTDIR/JOBID/summary.txt and margins.svg.
#
# YRRA_GAME_DIR is the folder of torvane_Yrra and yrra_stats: submit sets it to
# the folder this script is installed in; under a plain sbatch it defaults to
# the folder sbatch was called from.

# Defaults that sbatch's own options override:
#SBATCH --job-name=yrra-batch
#SBATCH --cpus-per-task=1
#SBATCH --mem=200M
#SBATCH --time=04:00:00
#SBATCH --requeue
set -uo pipefail

usage() {
  sed -n "2,19p" "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
}
fail() {
  echo "yrra_slurm: $*" >&2
  exit 2
}
is_count() { [[ "$1" =~ ^[0-9]{1,9}$ ]] && [ "$1" -ge 1 ]; }

game_dir="${YRRA_GAME_DIR:-${SLURM_SUBMIT_DIR:-$PWD}}"

# Fills home, away, count, seed, plans and outdir from the words of a task.
read_batch_words() {
  if [ $# -lt 3 ] || [ $# -gt 6 ]; then usage; fi
  home="$1" away="$2" count="$3" seed="${4:-1}" plans="${5:-fixed}" outdir="${6:-yrra-runs}"
  is_count "$count" || fail "the matches per task must be a whole number from 1, not \"$count\""
  # The program judges the seed: a task whose seed is out of its range fails
  # alone, with the program's own message.
  [[ "$seed" =~ ^[0-9]{1,18}$ ]] || fail "the first seed must be a whole number, not \"$seed\""
  case "$plans" in shipped | fixed) ;; *) fail "the plans must be shipped or fixed, not \"$plans\"" ;; esac
  case "$outdir" in /*) ;; *) outdir="${SLURM_SUBMIT_DIR:-$PWD}/$outdir" ;; esac
}

run_task() {
  local job="${SLURM_ARRAY_JOB_ID:-${SLURM_JOB_ID:-}}" t="${SLURM_ARRAY_TASK_ID:-0}"
  [ -n "$job" ] || fail "a task runs under Slurm: sbatch --array=0-N $0 task ..."
  # A stop before the program has started ends the task as the program would
  # have, with its part as it was.
  trap 'echo "yrra_slurm: task $t stopped before the program started" >&2; exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
  read_batch_words "$@"
  local dir="$outdir/$job" first=$((seed + t * count))
  mkdir -p "$dir" || fail "cannot make the folder $dir"
  local part="$dir/part-$t.csv"
  # A requeued or re-run task writes its files afresh: the program replaces the
  # part's table with its own once its first match is over, so the part ends
  # as the same bytes as a first run's.
  {
    echo "job $job task $t: $home against $away, $count matches from seed $first, plans $plans"
    echo "started on $(hostname) at $(date -u '+%Y-%m-%dT%H:%M:%SZ'), run $((${SLURM_RESTART_COUNT:-0} + 1))"
  } >"$dir/part-$t.status"
  cd "$game_dir" || fail "cannot enter the game folder $game_dir"
  [ -x ./torvane_Yrra ] || fail "no torvane_Yrra in $game_dir: submit from the game folder or set YRRA_GAME_DIR"
  exec >"$dir/part-$t.out" 2>"$dir/part-$t.err"
  # exec, so that the scheduler's SIGTERM reaches the program itself (a shell
  # left between them would take it, and the program would play on).
  exec ./torvane_Yrra -sim "$home" "$away" "$count" "$first" "$plans" "$part"
}

# Prints "STATE EXIT" of each task of the array, one line per task number, as
# scontrol knows them; a range of tasks still pending (or cancelled while
# pending) comes as one record.
task_states() {
  scontrol -o show job "$1" 2>/dev/null | awk '
    {
      id = ""; st = ""; ex = ""
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^ArrayTaskId=/) id = substr($i, 13)
        else if ($i ~ /^JobState=/) st = substr($i, 10)
        else if ($i ~ /^ExitCode=/) ex = substr($i, 10)
      }
      if (id == "") next
      sub(/%.*/, "", id)
      n = split(id, r, ",")
      for (k = 1; k <= n; k++) {
        if (split(r[k], ab, "-") == 2) { for (j = ab[1] + 0; j <= ab[2] + 0; j++) print j, st, ex }
        else print r[k] + 0, st, ex
      }
    }'
}

run_collect() {
  [ $# -eq 3 ] || usage
  local outdir="$1" job="$2" tasks="$3"
  is_count "$tasks" || fail "the number of tasks must be a whole number from 1, not \"$tasks\""
  [[ "$job" =~ ^[0-9]+$ ]] || fail "the job id must be a number, not \"$job\""
  case "$outdir" in /*) ;; *) outdir="${SLURM_SUBMIT_DIR:-$PWD}/$outdir" ;; esac
  local dir="$outdir/$job"
  mkdir -p "$dir" || fail "cannot make the folder $dir"
  declare -A state=()
  local t st ex
  while read -r t st ex; do state[$t]="$st $ex"; done < <(task_states "$job")
  local parts=() notes=() rows matches
  for ((t = 0; t < tasks; t++)); do
    st="${state[$t]:-}"
    # The task's own status file says how it ended: the program, run by exec,
    # leaves no shell behind to write it.
    if [ -n "$st" ] && [ -f "$dir/part-$t.status" ]; then
      { head -n 2 "$dir/part-$t.status" && echo "ended ${st% *}, exit ${st#* }"; } >"$dir/part-$t.status.new" &&
        mv "$dir/part-$t.status.new" "$dir/part-$t.status"
    fi
    if [ "${st%% *}" = COMPLETED ] && [ -f "$dir/part-$t.csv" ]; then
      parts+=("part-$t.csv")
      continue
    fi
    if [ -f "$dir/part-$t.csv" ]; then
      rows=$(($(wc -l <"$dir/part-$t.csv") - 1))
      matches="its part holds $((rows / 8)) matches"
    elif [ -f "$dir/part-$t.status" ]; then
      matches="it wrote no part"
    else
      matches="it never started"
    fi
    if [ -z "$st" ]; then
      st="missing (Slurm does not know it)"
    else
      st="${st% *}, exit ${st#* }"
    fi
    notes+=("task $t: $st; $matches; left out (part-$t.err says why)")
  done
  {
    echo "job $job: ${#parts[@]} of $tasks tasks completed"
    if [ ${#notes[@]} -gt 0 ]; then printf '%s\n' "${notes[@]}"; fi
    echo
  } >"$dir/summary.txt.new"
  local rc=0
  if [ ${#parts[@]} -eq 0 ]; then
    echo "no task completed: nothing to summarise" >>"$dir/summary.txt.new"
    rc=1
  else
    (cd "$dir" && "$game_dir/yrra_stats" "${parts[@]}" --svg margins.svg) >>"$dir/summary.txt.new" 2>&1 || rc=$?
  fi
  mv "$dir/summary.txt.new" "$dir/summary.txt"
  cat "$dir/summary.txt"
  # A summary over fewer tasks than asked for is not a success.
  [ "$rc" -ne 0 ] || [ ${#notes[@]} -eq 0 ] || rc=1
  exit "$rc"
}

run_submit() {
  [ $# -ge 4 ] || usage
  local tasks="$1" words=() opts=()
  shift
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    words+=("$1")
    shift
  done
  [ $# -eq 0 ] || { shift; opts=("$@"); }
  is_count "$tasks" || fail "the number of tasks must be a whole number from 1, not \"$tasks\""
  read_batch_words "${words[@]}"
  local self
  self="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
  export YRRA_GAME_DIR="${YRRA_GAME_DIR:-$(dirname "$self")}"
  local job collect
  job=$(sbatch --parsable --array="0-$((tasks - 1))" "${opts[@]}" "$self" task \
    "$home" "$away" "$count" "$seed" "$plans" "$outdir") || exit 1
  job="${job%%;*}"
  collect=$(sbatch --parsable --dependency="afterany:$job" --job-name=yrra-collect "${opts[@]}" \
    "$self" collect "$outdir" "$job" "$tasks") || exit 1
  echo "array $job, collect ${collect%%;*}: $outdir/$job/"
}

case "${1:-}" in
task) shift; run_task "$@" ;;
collect) shift; run_collect "$@" ;;
submit) shift; run_submit "$@" ;;
*) usage ;;
esac
