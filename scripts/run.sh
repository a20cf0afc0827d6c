#!/usr/bin/env bash
# Sets up the machine, builds the program, writes the sample installation,
# installs the program into it and starts it there. Without a display the
# program runs under a virtual X server.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${BUILD_DIR:-$root/build}"
game="${GAME_DIR:-$build/sample-install}"
"$build/tools/make_sample_install" "$game"
cmake --install "$build" --prefix "$game" >/dev/null
cd "$game"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a ./torvane_Yrra "$@"
fi
exec ./torvane_Yrra "$@"
