#!/usr/bin/env bash
# Writes the sample installation, installs the built program into it and
# starts it there. Without a display (no DISPLAY or WAYLAND_DISPLAY) nobody
# could see the window or answer its message boxes: a short batch of sample
# matches runs instead.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
game="${GAME_DIR:-$build/sample-install}"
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
