#!/usr/bin/env bash
# Builds targets of another revision of this repository in a worktree of its
# own, with the compiler of a given build of this tree, and prints that build's
# folder. Both are kept (build-compare/ under the repository) and reused when
# the same revision is asked again, so a second comparison builds nothing.
#   build_revision.sh REF LIKE_BUILD_DIR TARGET...
# REF "landing" is the last landing: the merge base with origin/main, or with
# main where there is no origin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
ref="$1"
like="$2"
shift 2
if [ "$ref" = landing ]; then
  if git -C "$root" rev-parse -q --verify origin/main >/dev/null; then
    ref="$(git -C "$root" merge-base HEAD origin/main)"
  else
    ref="$(git -C "$root" merge-base HEAD main)"
  fi
fi
sha="$(git -C "$root" rev-parse --verify "$ref^{commit}")"
compiler="$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$like/CMakeCache.txt")"
c_compiler="$(sed -n 's/^CMAKE_C_COMPILER:[A-Z]*=//p' "$like/CMakeCache.txt")"
type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$like/CMakeCache.txt")"
short="${sha:0:10}-$(basename "$compiler")-${type:-default}"
base="$root/build-compare"
src="$base/src-${sha:0:10}"
out="$base/$short"
mkdir -p "$base"
if [ ! -d "$src" ]; then
  git -C "$root" worktree add --detach "$src" "$sha" >/dev/null 2>&1
fi
if [ ! -f "$out/CMakeCache.txt" ]; then
  CC="$c_compiler" CXX="$compiler" cmake -S "$src" -B "$out" -G Ninja ${type:+-DCMAKE_BUILD_TYPE="$type"} \
    >/dev/null
fi
cmake --build "$out" -j "${JOBS:-4}" --target "$@" >&2
echo "$out"
