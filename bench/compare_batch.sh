#!/usr/bin/env bash
# Today's batch tick beside another revision's: builds BM_BatchMatch of both
# (the other in a worktree of its own, see build_revision.sh) and runs them in
# turns, pinned to one core, the order swapped every round so that neither
# always runs on a warmer machine. Each run is the benchmark's own median of
# 5; the figures printed are the medians of the rounds, and their ratio.
#   compare_batch.sh [REF]   (default: the last landing)
# BUILD_DIR: this tree's build (default build); CORE: the core (default 3);
# ROUNDS: the rounds (default 5); OLD_BUILD_DIR: a build of REF to use as it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
ref="${1:-landing}"
core="${CORE:-3}"
rounds="${ROUNDS:-5}"
cmake --build "$build" -j "${JOBS:-4}" --target yrra_bench >&2
old_build="${OLD_BUILD_DIR:-$("$root/bench/build_revision.sh" "$ref" "$build" yrra_bench)}"
new_bench="$build/bench/yrra_bench"
old_bench="$old_build/bench/yrra_bench"

# Prints the run's median ticks a second.
run() {
  taskset -c "$core" "$1" --benchmark_filter='^BM_BatchMatch(/|$)' --benchmark_format=json 2>/dev/null |
    python3 -c '
import json, sys
runs = json.load(sys.stdin)["benchmarks"]
print(next(int(r["ticks_per_s"]) for r in runs if r.get("aggregate_name") == "median"))'
}

old=()
new=()
for ((i = 0; i < rounds; ++i)); do
  if ((i % 2 == 0)); then
    old+=("$(run "$old_bench")")
    new+=("$(run "$new_bench")")
  else
    new+=("$(run "$new_bench")")
    old+=("$(run "$old_bench")")
  fi
  echo "round $((i + 1)): old ${old[i]}, new ${new[i]} ticks a second (load $(cut -d' ' -f1 /proc/loadavg))"
done
python3 - "${old[*]}" "${new[*]}" <<'EOF'
import statistics, sys
old = statistics.median(int(v) for v in sys.argv[1].split())
new = statistics.median(int(v) for v in sys.argv[2].split())
print(f"BM_BatchMatch, median of the rounds: old {old:.0f}, new {new:.0f} ticks a second; new/old {new / old:.3f}")
EOF
