#!/usr/bin/env bash
# Sets up the machine, builds the program, its data pack, the sample
# installation's maker and the plan tool (the tests and benchmarks are left to
# scripts/test.sh), writes the sample installation, installs the program into
# it and starts it there (scripts/start.sh: without a display, a short batch of
# sample matches instead of the window).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
BUILD_TARGET=yrra_program "$root/scripts/build.sh"
exec "$root/scripts/start.sh" "$@"
