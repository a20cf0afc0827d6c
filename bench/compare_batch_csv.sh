#!/usr/bin/env bash
# Whether this tree's batch writes the same CSV bytes as another revision's
# (default: the last landing) on one sample installation: the installation is
# written by this tree's make_sample_install, and the other program is put
# into a copy of it. The other revision is built with this build's compiler
# and build type (see build_revision.sh), so a clang build compares with clang.
# Also checks that the first matches of a run are the same bytes whatever
# COUNT is. Ends with 0 when every pair is equal.
#   compare_batch_csv.sh [REF]   (BUILD_DIR: this tree's build, default build)
# OLD_BUILD_DIR: a build of REF to use as it is (of the same compiler).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
ref="${1:-landing}"
cmake --build "$build" -j "${JOBS:-4}" --target torvane_Yrra make_sample_install yrra_data_pak >&2
old_build="${OLD_BUILD_DIR:-$("$root/bench/build_revision.sh" "$ref" "$build" torvane_Yrra)}"

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"$build/tools/make_sample_install" "$tmp/new" >/dev/null
cmake --install "$build" --prefix "$tmp/new" >/dev/null
cp -a "$tmp/new" "$tmp/old"
cp "$old_build/torvane_Yrra" "$tmp/old/torvane_Yrra"

# The runs the comparison is made on; the last is the first's first 3 matches.
runs=("homers aways 20 7" "homers aways 6 77 shipped" "homers aways 3 7")
failed=0
for i in "${!runs[@]}"; do
  for side in old new; do
    # shellcheck disable=SC2086  # the run's words
    (cd "$tmp/$side" && ./torvane_Yrra -sim ${runs[i]} "run$i.csv" >/dev/null 2>&1) || true
  done
  if [ -s "$tmp/new/run$i.csv" ] && cmp -s "$tmp/old/run$i.csv" "$tmp/new/run$i.csv"; then
    echo "same bytes: -sim ${runs[i]} ($(wc -c <"$tmp/new/run$i.csv") bytes)"
  else
    echo "DIFFERENT: -sim ${runs[i]}"
    failed=1
  fi
done
# A run's first k matches do not depend on COUNT.
short="$tmp/new/run2.csv"
if [ -s "$short" ] && cmp -s "$short" <(head -c "$(wc -c <"$short")" "$tmp/new/run0.csv"); then
  echo "same bytes: the first 3 matches of -sim homers aways 20 7 and -sim homers aways 3 7"
else
  echo "DIFFERENT: the first 3 matches of -sim homers aways 20 7 and -sim homers aways 3 7"
  failed=1
fi
exit "$failed"
