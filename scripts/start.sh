#!/usr/bin/env bash
# Writes the sample installation, installs the built program into it and
# starts it there. Without a display (no DISPLAY or WAYLAND_DISPLAY) nobody
# could see the window or answer its message boxes: a short batch of sample
# matches runs instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
game="${GAME_DIR:-$build/sample-install}"
# Before a build there is nothing to install: say so rather than fail on the
# first missing program.
for built in "$build/tools/make_sample_install" "$build/torvane_Yrra"; do
  if [ ! -x "$built" ]; then
    echo "start.sh: $built is not built yet." >&2
    echo "Build first: scripts/run.sh sets up, builds and starts; or scripts/build.sh, then scripts/start.sh." >&2
    exit 1
  fi
done
# The game's files afresh; the player's options, key configuration, saves and
# career stay.
"$build/tools/make_sample_install" --update "$game"
cmake --install "$build" --prefix "$game" >/dev/null
cd "$game"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: a batch of 4 sample matches runs instead of the window."
  exec ./torvane_Yrra -sim 0 1 4 "$@"
fi
exec ./torvane_Yrra "$@"
