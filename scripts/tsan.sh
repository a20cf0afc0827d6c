#!/usr/bin/env bash
# Builds the program and the tests of its threaded parts with ThreadSanitizer
# into BUILD_DIR (default: build-tsan) and runs those tests: the workers'
# signal mask, the load watch, the bounded writer and the log's thread, the
# music, picture and texture workers, a stop calling off every thread's
# decode, the batch stopped behind stuck streams and a closed terminal, and
# the window stopped by signals (one at a time, all three at once, with its
# log on a stuck pipe), closed in a match after the view-size keys twenty
# times, and started into a match with its files loaded aside.
# Every report goes to a file of its own in the build folder, the window's
# too; the script ends with 1 when a test fails or there is any report. The
# reports of the libraries built without the sanitizer (the sound server's
# client, the CPU Vulkan and software OpenGL drivers, SDL's Vulkan back end)
# are suppressed by their names in scripts/tsan.supp.
# Extra arguments go to CMake's configure step.
# Not part of .ci/run: the build alone costs about 37 minutes of processor
# time from an empty cache (26 minutes on a shared machine at -j3), more than
# CI can spare; run it by hand after a change to threads, signals or the
# writers.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$build" -G Ninja -DYRRA_SANITIZE=thread -DYRRA_BUILD_BENCH=OFF "$@" >/dev/null || exit 1
cmake --build "$build" --target test_base test_core test_audio test_render test_render_gpu yrra_program render_drivers \
    keep_libraries || exit 1

reports="$build/tsan-reports"
rm -rf "$reports" && mkdir -p "$reports"
export TSAN_OPTIONS="log_path=$reports/report second_deadlock_stack=1 suppressions=$root/scripts/tsan.supp${TSAN_OPTIONS:+ $TSAN_OPTIONS}"
failed=0
run() {  # program filter
    echo "tsan: $(basename "$1") $2"
    "$1" --gtest_filter="$2" >"$reports/$(basename "$1").log" 2>&1 || {
        cat "$reports/$(basename "$1").log"
        failed=1
    }
}
run "$build/tests/base/test_base" 'WorkerThreadTest.*:DecodeCancel.*:LoadBudgetDeathTest.*'
run "$build/tests/app/core/test_core" '*BoundedWriter*'
run "$build/tests/app/audio/test_audio" 'Music/HighRateTrackPlays.*:Music/WideTrack.*:AudioTest.Track*:SoundDeviceOutput.*'
run "$build/tests/render/test_render" 'FrontEndBitmapTest.*WorkerOnly:HostilePictureTest.PicturesThatMayComeLater*'
run "$build/tests/render/gpu/test_render_gpu" 'GpuTextureCacheTest.TexturesDecodedAside*'
# Twenty window stops in a match after the view-size keys, whose writes wait
# on a load aside while the close stops the gamepads.
YRRA_VIEW_SIZE_STOPS=20 ctest --test-dir "$build" --output-on-failure -j "${TSAN_JOBS:-4}" \
    -R '^shell_program_(sim-stuck-output|sim-stuck-streams|sim-hangup|sim-signals|sim-early-signals|stuck-log|quit-paths|view-size-stops|main-thread-loads)$' ||
    failed=1
# The test logs and the program's own log files name a report too, where one
# went to a standard stream instead.
if compgen -G "$reports/report.*" >/dev/null ||
    grep -lE "WARNING: ThreadSanitizer" "$reports"/*.log "$build/Testing/Temporary/LastTest.log" 2>/dev/null; then
    cat "$reports"/report.* 2>/dev/null
    echo "tsan: ThreadSanitizer reported the above"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "tsan: no report, every test passed"
exit "$failed"
