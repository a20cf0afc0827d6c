#!/usr/bin/env bash
# Sets up a Slurm cluster of one node, this machine, for the job script's tests:
# munge with a key of its own, slurmctld and slurmd from Debian 12's packages,
# no cgroups and no systemd (process tracking by process, no task plugin), its
# state, logs and sockets in one folder, each daemon started and stopped by its
# PID. Prints the line to source for the Slurm commands (export SLURM_CONF=...).
#   scripts/slurm/setup.sh [--no-install]
# Idempotent: a running cluster is left as it is; one that is half started
# (a daemon gone, a node not answering) is stopped by its PIDs and started again.
# The job ids go on from one start to the next (the state is kept), so that the
# job script's folders, named by the job id, are never written twice.
# --no-install: missing packages are an error (status 77) instead of installed.
# YRRA_SLURM_DIR moves the folder (default ~/.cache/torvane-yrra/slurm);
# scripts/slurm/teardown.sh stops the cluster.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source-path=SCRIPTDIR source=common.sh
. "$here/common.sh"

install=1
[ "${1:-}" = "--no-install" ] && install=""

missing=()
for p in "${SLURM_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ -z "$install" ]; then
    say "not installed: ${missing[*]} (scripts/slurm/setup.sh installs them)"
    exit 77
  fi
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # The packages' own services are not started: the cluster below is the one used.
  $sudo apt-get -o DPkg::Lock::Timeout=900 update -qq || { say "apt-get update failed"; exit 77; }
  $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    { say "could not install ${missing[*]}"; exit 77; }
fi

mkdir -p "$SLURM_DIR"
exec 8>>"$SLURM_DIR/setup.lock"
flock 8

write_config
if cluster_up; then
  exit_with_env
fi
if [ -n "$(running_pids)" ]; then
  say "the cluster in $SLURM_DIR is half started or its configuration changed: starting it again"
  stop_daemons
fi
start_daemons || { say "the cluster did not start; logs in $SLURM_DIR/log"; exit 77; }
exit_with_env
