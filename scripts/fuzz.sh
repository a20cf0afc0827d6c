#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, ASan and UBSan into build-fuzz/
# (FUZZ_BUILD_DIR moves it, so that two runs can go side by side) and
# runs each for SECONDS (default 60); with 0 each runs once over its seeds and
# nothing more (what CI does).
#   scripts/fuzz.sh [SECONDS] [TARGET...] [-FLAG=VALUE...]
# Arguments that begin with "-" go to libFuzzer as they are, after the
# script's own limits (below), so that they win: e.g. -max_len=65536,
# -seed=7, -jobs=2, -dict=FILE.
# The script's limits, per target: the longest input tests/fuzz/max_len.txt
# gives (4 MiB for the music and picture decoders and the text cache, 64 KiB
# for fonts, sounds and preferences, 1 MiB for the others: a load's budget,
# not the input's length, bounds what a unit costs); each input may take 2 s in the sound and picture decoders,
# where a longer decode is a stall, and 25 s elsewhere. libFuzzer looks at
# the time spent on an input only every timeout/2+1 seconds: at -timeout=2 an
# input of 4 s always fails, one of 2 to 4 s may pass. At 1 s a loaded machine
# failed inputs of milliseconds that it stalled for a second.
# A target that crashes, meets undefined behaviour, leaks, runs out of memory
# or takes longer than the time limit over one input fails the script (exit
# status 1) once every target has run; its report and the input that caused
# it (build-fuzz/TARGET-crash-*, -timeout-*, -oom-*, -leak-*) are shown.
# Each target starts from its seeds: tests/fuzz/corpus/TARGET (text inputs in
# the tree, and music from real encoders), the binary seeds make_fuzz_seeds
# writes, and for the executable and pack readers the sample installation's
# files. What a run finds is kept in build-fuzz/corpus/TARGET for the next run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
secs=60
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  secs="$1"
  shift
fi
targets=()
flags=()
for arg in "$@"; do
  case "$arg" in
    -*) flags+=("$arg") ;;
    *) targets+=("$arg") ;;
  esac
done
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
"$root/scripts/setup.sh"
BUILD_DIR="$build" BUILD_TARGET=yrra_fuzzers CC=clang CXX=clang++ "$root/scripts/build.sh" -DYRRA_FUZZ=ON -DYRRA_BUILD_BENCH=OFF -DYRRA_BUILD_TESTS=OFF
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^yrra_fuzzer(\([a-z0-9_]*\).*/\1/p' "$root/tests/fuzz/CMakeLists.txt")
fi
"$build/tools/make_sample_install" "$build/sample" >/dev/null
rm -rf "$build/seeds"
"$build/tools/make_fuzz_seeds" "$build/seeds"
mkdir -p "$build/seeds/fuzz_pe" "$build/seeds/fuzz_zip"
cp "$build/sample/TORVEX.EXE" "$build/seeds/fuzz_pe/sample.exe"
cp "$build/Yrra_data.pak" "$build/seeds/fuzz_zip/sample.pak"
mkdir -p "$build/seeds/fuzz_bitmap"
cp "$build/sample/Data/assets8/"*.bmp "$build/sample/Data/Custom.pal" "$build/sample/Data/Palette.gif" "$build/seeds/fuzz_bitmap/"
# The first byte picks the model fuzzer's reader: odd for a model, even for a material file.
mkdir -p "$build/seeds/fuzz_models"
for f in "$build"/sample/Data/Models/MdlShd/*.wbm; do
  { printf '\x01'; cat "$f"; } >"$build/seeds/fuzz_models/$(basename "$f")"
done
{ printf '\x00'; cat "$build"/sample/Data/Models/MdlShd/ARNNIGHT.mat; } >"$build/seeds/fuzz_models/ARNNIGHT.mat"
# The animation fuzzer's first byte likewise: odd for an animation file, even for assembly lines.
mkdir -p "$build/seeds/fuzz_anim"
for f in "$build"/sample/Data/AnimData/*.wba; do
  { printf '\x01'; cat "$f"; } >"$build/seeds/fuzz_anim/$(basename "$f")"
done
{ printf '\x00'; cat "$build"/sample/Data/AnimData/AnimAssm.txt; } >"$build/seeds/fuzz_anim/AnimAssm.txt"
# Menu art and model textures: the sample's menu pictures and texture bitmaps.
mkdir -p "$build/seeds/fuzz_menu_jpeg" "$build/seeds/fuzz_menu_bmp" "$build/seeds/fuzz_gpu_textures"
cp "$build"/sample/Data/assets8/*.jpg "$build/seeds/fuzz_menu_jpeg/"
cp "$build"/sample/Data/assets8/*.bmp "$build/seeds/fuzz_menu_bmp/"
cp "$build"/sample/Data/Textures/*.bmp "$build/seeds/fuzz_gpu_textures/"
mkdir -p "$build/seeds/fuzz_sounds"
cp "$build/sample/Data/SndFiles.lst" "$build"/sample/Data/Sounds/*.wav "$build/seeds/fuzz_sounds/"
data="$build/sample/Data"
# The four animation lists in one input, cut apart at NUL bytes.
mkdir -p "$build/seeds/fuzz_anim_lists"
for f in HitAnims ChkAnims JmpAnims ThrAnims; do cat "$data/$f.lst"; printf '\0'; done \
  >"$build/seeds/fuzz_anim_lists/sample"
mkdir -p "$build/seeds/fuzz_gauntlet" "$build/seeds/fuzz_ini" "$build/seeds/fuzz_file_stream"
cp "$data/gauntlet.cfg" "$build/seeds/fuzz_gauntlet/"
cp "$data/quobe.ini" "$build/seeds/fuzz_ini/"
cp "$data/SndFiles.lst" "$data/game.cfg" "$data/HitAnims.lst" "$build/seeds/fuzz_file_stream/"
mkdir -p "$build/seeds/fuzz_jumbo" "$build/seeds/fuzz_infobar_list" "$build/seeds/fuzz_key_bindings"
cp "$data/jumbo.txt" "$build/seeds/fuzz_jumbo/"
cp "$data/InfoBTxt.LST" "$build/seeds/fuzz_infobar_list/"
cp "$data/quobe.ini" "$build/seeds/fuzz_key_bindings/"
# First byte odd for teams.cat and Prefs.txt, even for game.cfg and a key configuration.
mkdir -p "$build/seeds/fuzz_game_config" "$build/seeds/fuzz_prefs"
{ printf '\x01'; cat "$data/teams.cat"; } >"$build/seeds/fuzz_game_config/teams.cat"
{ printf '\x00'; cat "$data/game.cfg"; } >"$build/seeds/fuzz_game_config/game.cfg"
{ printf '\x01'; cat "$data/Prefs.txt"; } >"$build/seeds/fuzz_prefs/Prefs.txt"
{ printf '\x00'; cat "$data/DftKeybd.cfg"; } >"$build/seeds/fuzz_prefs/DftKeybd.cfg"
# Font seeds: the pack's pixel font (the large sans font would mostly be cut
# at the length limit).
mkdir -p "$build/seeds/fuzz_fonts"
cp "$root/pack/fonts/PixelOperator.ttf" "$build/seeds/fuzz_fonts/"
# Binary plans as the plan run time reads them, and for the decompiler, after
# its options byte, their words without the count in front: a 1996 dialect
# with the round trip, a 1999 one with the scene, and braced and annotated.
mkdir -p "$build/seeds/fuzz_plan_runtime" "$build/seeds/fuzz_decompile"
cp "$data"/Plans/*.pbn "$build/seeds/fuzz_plan_runtime/"
# The match target's first byte picks the plan that the rest replaces, the
# plans taken in the byte order of their names; one more seed is the coach's
# plan with a set-up that fails part of the way.
mkdir -p "$build/seeds/fuzz_plan_match"
plan_index=0
for f in $(cd "$data/Plans" && LC_ALL=C ls -- *.pbn); do
  { printf "\\x$(printf %02x "$plan_index")"; cat "$data/Plans/$f"; } >"$build/seeds/fuzz_plan_match/$f"
  [ "$f" = Coach.pbn ] && coach_index=$plan_index
  plan_index=$((plan_index + 1))
done
{ printf "\\x$(printf %02x "$coach_index")"; head -c 82 "$data/Plans/Coach.pbn"; printf '\x01'
  tail -c +84 "$data/Plans/Coach.pbn"; } >"$build/seeds/fuzz_plan_match/Coach-failing-setup.pbn"
for f in "$data"/Plans/*.pbn; do
  for option in 80 85 c3; do
    { printf "\x$option"; tail -c +5 "$f"; } >"$build/seeds/fuzz_decompile/$(basename "$f" .pbn)-$option"
  done
done
# The plan sources for the 1998/1999 compiler, after its options byte: either
# dialect, with the scene, and with the plan source callable.
mkdir -p "$build/seeds/fuzz_compile1999"
for f in "$root"/tools/sample_plans/*.txt; do
  for option in 00 05 2d; do
    { printf "\x$option"; cat "$f"; } >"$build/seeds/fuzz_compile1999/$(basename "$f" .txt)-$option"
  done
done
# The 1999 symbol files and scene configurations, the first byte naming which.
mkdir -p "$build/seeds/fuzz_symbols1999"
{ printf '\x00'; cat "$data/reservedEnumIDs.h"; } >"$build/seeds/fuzz_symbols1999/reservedEnumIDs.h"
{ printf '\x01'; cat "$data/EnumIDs.H"; } >"$build/seeds/fuzz_symbols1999/EnumIDs.H"
{ printf '\x02'; cat "$data/AnimData/AnimAssm.txt"; } >"$build/seeds/fuzz_symbols1999/AnimAssm.txt"
{ printf '\x03'; cat "$data/SndFiles.lst"; } >"$build/seeds/fuzz_symbols1999/SndFiles.lst"
{ printf '\x04'; cat "$data/common.cfg"; } >"$build/seeds/fuzz_symbols1999/common.cfg"
{ printf '\x04'; cat "$data/HOMERS.TEM"; } >"$build/seeds/fuzz_symbols1999/HOMERS.TEM"
# The music tracks after the byte that names them as WAV files (make_fuzz_seeds
# writes FLAC and MP3 tracks), and each sound effect after the bits its line of
# the sound list gives: 1 held in memory, 2 a background sound.
mkdir -p "$build/seeds/fuzz_music" "$build/seeds/fuzz_sound_bodies"
for f in "$data"/Music/*; do
  { printf '\x02'; cat "$f"; } >"$build/seeds/fuzz_music/$(basename "$f")"
done
tail -n +2 "$data/SndFiles.lst" | tr -d '\r' | while read -r name _ group preload _; do
  [ -f "$data/Sounds/$name.wav" ] || continue
  bits=$(( (${preload:-0} == 1) | (${group:-0} == 666) << 1 ))
  { printf "\\x0$bits"; cat "$data/Sounds/$name.wav"; } >"$build/seeds/fuzz_sound_bodies/$name.wav"
done
# The palette definition, and the textures for the pictures target (make_fuzz_seeds
# writes the pack's button prompts).
mkdir -p "$build/seeds/fuzz_palette_colours"
cp "$data/Custom.pal" "$build/seeds/fuzz_palette_colours/"
cp "$data"/Textures/*.bmp "$build/seeds/fuzz_pictures/"
# The career file for the saves target's third reader (make_fuzz_seeds writes the saves).
{ printf '\x02'; cat "$root/tests/fuzz/corpus/fuzz_career/sample.txt"; } >"$build/seeds/fuzz_saves/career.txt"
# The executable whose string tables the first start reads, and the HUD's sprites.
mkdir -p "$build/seeds/fuzz_string_tables" "$build/seeds/fuzz_hud_sprites"
cp "$build/sample/TORVEX.EXE" "$build/seeds/fuzz_string_tables/sample.exe"
for f in frper frspeed speed01 frdamgA frmsg frradar frshot Reticl2 nhshotp; do
  cp "$data/assets8/$f.bmp" "$build/seeds/fuzz_hud_sprites/"
done
# The loaders as the game runs them: the sample's quobe.ini for its gamepad
# section, its assembly file bound to its animations, and for each sample plan
# (the first byte, in the byte order of their names) a plan fix of no hunks, one
# that adds a line at the start, and one that adds it by a hunk whose header
# gives its old side only.
mkdir -p "$build/seeds/fuzz_gamepad" "$build/seeds/fuzz_anim_assembly" "$build/seeds/fuzz_plan_fix"
cp "$data/quobe.ini" "$build/seeds/fuzz_gamepad/"
cp "$data/AnimData/AnimAssm.txt" "$build/seeds/fuzz_anim_assembly/"
plan_count=$(find "$data/Plans" -maxdepth 1 -name '*.pbn' | wc -l)
for ((i = 0; i < plan_count; ++i)); do
  { printf "\\x$(printf %02x "$i")"; printf -- '--- a\n+++ b\n'; } >"$build/seeds/fuzz_plan_fix/no-hunks-$i"
  { printf "\\x$(printf %02x "$i")"; printf -- '--- a\n+++ b\n@@ -0,0 +1 @@\n+\n'; } \
    >"$build/seeds/fuzz_plan_fix/blank-line-$i"
  { printf "\\x$(printf %02x "$i")"; printf -- '@@ -0,0 @@\n+\n'; } >"$build/seeds/fuzz_plan_fix/old-side-only-$i"
done
# The first line of a sanitizer's or libFuzzer's report.
report_start='runtime error:|ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|ALARM: working on the last Unit'
# A failed run's report from its first line (at most 60 lines of it), and
# where libFuzzer kept the input.
show_report() {
  local t="$1" log="$3" first
  first=$(grep -n -m1 -E "$report_start" "$log" | cut -d: -f1 || true)
  if [ -n "$first" ]; then
    awk -v from="$first" 'NR >= from && !/Test unit written to/ && n < 60 { print; ++n }' "$log"
  else
    tail -40 "$log"
  fi
  grep -E "Test unit written to" "$log" || true
  local unit
  unit=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -1)
  [ -n "$unit" ] && echo "== replay: $(replay_command "$t" "$unit")"
  echo "== $t FAILED (exit status $2, log: $log)"
}
# The command that runs the target once over the input as the run did: its
# length and time limits (without a time limit libFuzzer waits 1,200 s on a
# hang), the memory and leak settings given, and the sanitizers' options.
replay_command() {
  local t="$1" unit="$2" arg name env
  local -A value=([max_len]="$maxlen" [timeout]="$timeout")
  local names=(max_len timeout) args=()
  for arg in ${flags[@]+"${flags[@]}"}; do
    case "$arg" in
      -max_len=* | -timeout=* | -rss_limit_mb=* | -malloc_limit_mb=* | -detect_leaks=*)
        name="${arg%%=*}"
        name="${name#-}"
        [ -n "${value[$name]+set}" ] || names+=("$name")
        value[$name]="${arg#*=}"
        ;;
    esac
  done
  for env in ASAN_OPTIONS UBSAN_OPTIONS; do
    [ -z "${!env:-}" ] || args+=("$env=${!env}")
  done
  args+=("$build/tests/fuzz/$t")
  for name in "${names[@]}"; do args+=("-$name=${value[$name]}"); done
  printf '%q ' "${args[@]}"
  printf '%q\n' "$unit"
}
# The longest input (bytes) and the seconds one input may take before
# libFuzzer calls it a hang, for target $1.
max_len_of() {
  awk -v t="$1" '$1 == t { n = $2 } $1 == "*" { d = $2 } END { print n ? n : d }' "$root/tests/fuzz/max_len.txt"
}
timeout_of() {
  case "$1" in
    fuzz_music | fuzz_sounds | fuzz_sound_bodies | fuzz_pictures | fuzz_menu_jpeg | fuzz_menu_bmp | \
      fuzz_gpu_textures | fuzz_bitmap | fuzz_hud_sprites) echo 2 ;;
    *) echo 25 ;;
  esac
}
# Undefined behaviour ends the run (the build makes it so); its report shows the calls that led to it.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# On a loaded machine ASan's own upkeep held cheap inputs past the time limit:
# emptying its quarantine of freed memory (a tenth of it at a time, 25 MB at
# the default 256 MB) and handing freed memory back to the system with madvise
# every few seconds. The runs keep a smaller quarantine, still larger than
# any picture the targets decode, and keep that memory. Options given in
# ASAN_OPTIONS come after, and win.
export ASAN_OPTIONS="quarantine_size_mb=32:allocator_release_to_os_interval_ms=-1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
# The fuzz targets' folders (tests/fuzz/FuzzDir.h), named after their process:
# libFuzzer ends a run on a timeout, a crash or a lack of memory at once, and
# the folder would stay with the input in it. Those of processes that have
# ended are removed after each target; those of running processes are left.
remove_ended_folders() {
  local dir pid
  for dir in /dev/shm/yrra-fuzz-* "${TMPDIR:-/tmp}"/yrra-fuzz-*; do
    [ -d "$dir" ] || continue
    pid="${dir##*/yrra-fuzz-}"
    pid="${pid%%-*}"
    if [[ "$pid" =~ ^[0-9]+$ ]] && [ ! -e "/proc/$pid" ]; then
      rm -rf -- "$dir"
    fi
  done
}
failed=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"; mkdir -p "$corpus"
  # The first folder receives new inputs; the others are only read.
  seeds=()
  for dir in "$root/tests/fuzz/corpus/$t" "$build/seeds/$t"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  log="$build/$t.log"
  if [ "$secs" -eq 0 ]; then
    # The seeds once each: nothing new is looked for, nothing kept.
    echo "== $t (seeds)"
    run=(-runs=0)
  else
    echo "== $t ($secs s)"
    run=(-max_total_time="$secs" "$corpus")
  fi
  maxlen=$(max_len_of "$t")
  timeout=$(timeout_of "$t")
  status=0
  "$build/tests/fuzz/$t" "${run[0]}" -max_len="$maxlen" -timeout="$timeout" -artifact_prefix="$build/$t-" \
    ${flags[@]+"${flags[@]}"} "${run[@]:1}" ${seeds[@]+"${seeds[@]}"} >"$log" 2>&1 || status=$?
  remove_ended_folders
  # A report in the log fails the run even when the target ended with 0.
  if [ "$status" -eq 0 ] && ! grep -q -E "$report_start" "$log"; then
    grep -E "^#[0-9]+[[:space:]]+DONE" "$log" | tail -1 || true
  else
    show_report "$t" "$status" "$log"
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
