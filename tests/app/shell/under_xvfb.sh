#!/usr/bin/env bash
# Runs a test program under a virtual X server of its own.
#   under_xvfb.sh PROGRAM [ARGS...]
# Exit code 77 means skipped.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
command -v xvfb-run >/dev/null || { echo "SKIP: xvfb-run is not installed"; exit 77; }
# Only matters for sanitizer builds.
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
