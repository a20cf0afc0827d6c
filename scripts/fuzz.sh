#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan into build-fuzz/ and
# runs each for SECONDS (default 60). Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
secs="${1:-60}"; shift || true
build="$root/build-fuzz"
"$root/scripts/setup.sh"
BUILD_DIR="$build" CC=clang CXX=clang++ "$root/scripts/build.sh" -DYRRA_FUZZ=ON -DYRRA_BUILD_BENCH=OFF -DYRRA_BUILD_TESTS=OFF
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^yrra_fuzzer(\([a-z0-9_]*\).*/\1/p' "$root/tests/fuzz/CMakeLists.txt")
fi
# Seeds: the sample installation's executable and data pack.
"$build/tools/make_sample_install" "$build/sample" >/dev/null
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"; mkdir -p "$corpus"
  case "$t" in
    fuzz_pe) cp "$build/sample/TORVEX.EXE" "$corpus/" ;;
    fuzz_zip) cp "$build/Yrra_data.pak" "$corpus/" ;;
    fuzz_sounds) cp "$build/sample/Data/SndFiles.lst" "$build"/sample/Data/Sounds/*.wav "$corpus/" ;;
  esac
  echo "== $t ($secs s)"
  log="$build/$t.log"
  if "$build/tests/fuzz/$t" -max_total_time="$secs" -max_len=16384 -artifact_prefix="$build/$t-" "$corpus" >"$log" 2>&1; then
    grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -1 || true
  else
    tail -40 "$log"; echo "== $t FAILED (log: $log)"; failed=1
  fi
done
exit "${failed:-0}"
