#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what .clang-format gives.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror
echo "check_format: every C++ file is formatted"
