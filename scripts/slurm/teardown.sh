#!/usr/bin/env bash
# Stops the cluster of scripts/slurm/setup.sh by its daemons' PIDs. Its state
# (the job ids) is kept; --purge removes the whole folder.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=common.sh
. "$here/common.sh"
[ -d "$SLURM_DIR" ] || exit 0
exec 8>>"$SLURM_DIR/setup.lock"
flock 8
stop_daemons
if [ "${1:-}" = "--purge" ]; then
  rm -rf "${SLURM_DIR:?}"
fi
