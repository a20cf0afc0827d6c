# shellcheck shell=bash
# What the set-up and the tear-down of the one-node cluster share: its folder,
# its configuration and its daemons.
SLURM_PACKAGES=(slurmctld slurmd slurm-client munge)
SLURM_DIR="${YRRA_SLURM_DIR:-$HOME/.cache/torvane-yrra/slurm}"
SLURM_PORT="${YRRA_SLURM_PORT:-6917}"
export SLURM_CONF="$SLURM_DIR/etc/slurm.conf"
MUNGE_SOCKET="$SLURM_DIR/munge/munge.socket"
DAEMONS=(munged slurmctld slurmd)

say() { echo "[slurm] $*" >&2; }

pid_file() { echo "$SLURM_DIR/run/$1.pid"; }

# The daemon's PID when it runs and is ours: a PID file outlives its process,
# and the number may have gone to another program since.
daemon_pid() {
  local pid
  pid=$(cat "$(pid_file "$1")" 2>/dev/null) || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$SLURM_DIR/" || return 1
  echo "$pid"
}

running_pids() {
  local d
  for d in "${DAEMONS[@]}"; do daemon_pid "$d" || true; done
}

# The node as this machine is: its CPUs and memory as slurmd counts them, at
# the loopback address so that no name needs resolving.
write_config() {
  local node
  mkdir -p "$SLURM_DIR"/{etc,run,log,state,spool,munge}
  # munged wants its socket's folder open to all, and its key readable by it alone.
  chmod 0755 "$SLURM_DIR" "$SLURM_DIR/munge"
  node=$(slurmd -C | head -n 1)
  [[ "$node" == NodeName=* ]] || { say "slurmd -C gave no node: $node"; return 1; }
  cat >"$SLURM_CONF.new" <<CONF
ClusterName=yrra
SlurmctldHost=$(hostname)(127.0.0.1)
SlurmctldPort=$SLURM_PORT
SlurmdPort=$((SLURM_PORT + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
# A requeued job waits out the credential's life before it starts again.
AuthInfo=socket=$MUNGE_SOCKET,cred_expire=10
CredType=cred/munge
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
StateSaveLocation=$SLURM_DIR/state
SlurmdSpoolDir=$SLURM_DIR/spool
SlurmctldPidFile=$(pid_file slurmctld)
SlurmdPidFile=$(pid_file slurmd)
SlurmctldLogFile=$SLURM_DIR/log/slurmctld.log
SlurmdLogFile=$SLURM_DIR/log/slurmd.log
ReturnToService=2
# A task that the launch race keeps from its SIGTERM is killed this soon.
KillWait=2
# Finished jobs stay visible to scontrol this long (there is no accounting).
MinJobAge=1800
MailProg=/bin/true
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=main Nodes=ALL Default=YES MaxTime=INFINITE State=UP
CONF
  if cmp -s "$SLURM_CONF.new" "$SLURM_CONF"; then
    rm -f "$SLURM_CONF.new"
  else
    mv "$SLURM_CONF.new" "$SLURM_CONF"
    CONFIG_CHANGED=1
  fi
}

node_state() { sinfo -h -N -o '%T' 2>/dev/null | head -n 1; }

cluster_up() {
  local d
  [ -z "${CONFIG_CHANGED:-}" ] || return 1
  for d in "${DAEMONS[@]}"; do daemon_pid "$d" >/dev/null || return 1; done
  munge -n -S "$MUNGE_SOCKET" 2>/dev/null | unmunge -S "$MUNGE_SOCKET" >/dev/null 2>&1 || return 1
  scontrol ping 2>/dev/null | grep -q 'is UP' || return 1
  case "$(node_state)" in
  idle | mixed | allocated | completing) return 0 ;;
  *) return 1 ;;
  esac
}

stop_daemons() {
  local d pid i
  # slurmd first, munged last: each needs the ones after it to stop cleanly.
  for d in slurmd slurmctld munged; do
    pid=$(daemon_pid "$d") || continue
    kill -TERM "$pid" 2>/dev/null || continue
    for ((i = 0; i < 100; i++)); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    rm -f "$(pid_file "$d")"
  done
}

start_daemons() {
  local i key="$SLURM_DIR/etc/munge.key"
  if [ ! -s "$key" ]; then
    mungekey --create --keyfile="$key" || return 1
  fi
  chmod 0600 "$key"
  rm -f "$MUNGE_SOCKET" "$MUNGE_SOCKET.lock"
  # The daemons must not inherit the set-up's lock, nor the caller's output: a
  # test runner waits for its pipe to close.
  munged --force --key-file="$key" --socket="$MUNGE_SOCKET" --pid-file="$(pid_file munged)" \
    --log-file="$SLURM_DIR/log/munged.log" --seed-file="$SLURM_DIR/munge/munged.seed" \
    8>&- </dev/null >>"$SLURM_DIR/log/start.log" 2>&1 || return 1
  slurmctld -f "$SLURM_CONF" 8>&- </dev/null >>"$SLURM_DIR/log/start.log" 2>&1 || return 1
  slurmd -f "$SLURM_CONF" 8>&- </dev/null >>"$SLURM_DIR/log/start.log" 2>&1 || return 1
  CONFIG_CHANGED=""
  for ((i = 0; i < 300; i++)); do
    if cluster_up; then return 0; fi
    sleep 0.1
  done
  return 1
}

exit_with_env() {
  echo "export SLURM_CONF=$SLURM_CONF"
  exit 0
}
