#!/usr/bin/env bash
# Times the start-up from outside: the installed program on the sample
# installation, under a virtual X server of its own, ending as soon as the
# first splash picture is on the screen. Each run is a whole process: its wall
# time from start to reaping, and its peak resident size as the kernel counts
# it for the reaped child; after one run that is not counted, min, median and
# max over RUNS, with the load average before and after. Then the idle front
# end's CPU use over 10 s on the lobby.
#   scripts/time_startup.sh [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
runs="${1:-7}"
game="$(mktemp -d "${TMPDIR:-/tmp}/yrra-startup-XXXXXX")"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$game"
}
trap cleanup EXIT
"$build/tools/make_sample_install" "$game" >/dev/null
cmake --install "$build" --prefix "$game" >/dev/null
exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null)
xvfb_pid=$!
read -r display <&3
export DISPLAY=":$display" SDL_AUDIO_DRIVER=dummy YRRA_MESSAGE_BOXES=stderr
cd "$game"
YRRA_END_AT_FIRST_FRAME=1 python3 - "$runs" ./torvane_Yrra <<'PY'
import os, resource, statistics, sys, time

runs, program = int(sys.argv[1]), sys.argv[2]
def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])
# A child's peak cannot read below this process's own: the kernel counts what
# the child shared with this process before its exec.
floor = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
before = load()
walls, peaks, statuses = [], [], set()
null = os.open(os.devnull, os.O_RDWR)
for run in range(runs + 1):
    start = time.monotonic()
    pid = os.posix_spawn(program, [program], os.environ, file_actions=[
        (os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, null, 1), (os.POSIX_SPAWN_DUP2, null, 2)])
    _, status, usage = os.wait4(pid, 0)
    wall = time.monotonic() - start
    if run == 0:
        continue  # the warm-up: files not yet in the page cache
    statuses.add(os.waitstatus_to_exitcode(status))
    walls.append(wall)
    peaks.append(usage.ru_maxrss / 1024)
def spread(values, unit, digits):
    return "median %.*f %s (min %.*f, max %.*f)" % (
        digits, statistics.median(values), unit, digits, min(values), digits, max(values))
print("start-up to the first splash, %d runs: %s wall, %s peak resident" % (
    runs, spread(walls, "s", 3), spread(peaks, "MiB", 1)))
print("exit statuses: %s; load average %s before, %s after; peak floor %.1f MiB" % (
    " ".join(map(str, sorted(statuses))), before, load(), floor))
PY

# Past the splash to the lobby, then 10 s of the idle front end.
./torvane_Yrra >/dev/null 2>&1 &
pid=$!
sleep 3
wid="$(xdotool search --onlyvisible --pid "$pid" | head -1)"
# A window without the focus waits for events; the figure is for one in use.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
for _ in 1 2 3; do xdotool key --window "$wid" space; sleep 0.5; done
sleep 2
before="$(awk '{print $14 + $15}' /proc/$pid/stat)"
sleep 10
after="$(awk '{print $14 + $15}' /proc/$pid/stat)"
threads="$(ls /proc/$pid/task | wc -l)"
kill "$pid"
wait "$pid" 2>/dev/null || true
tick="$(getconf CLK_TCK)"
awk -v b="$before" -v a="$after" -v t="$tick" -v n="$threads" \
    'BEGIN { printf "idle lobby: %.1f %% of one core over 10 s, %d threads\n", (a - b) / t * 10, n }'
