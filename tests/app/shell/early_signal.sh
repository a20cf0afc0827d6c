# Sourced by the tests that signal a start in its first moments.

# Starts the program in the background (its pid in pid) with the stop signals
# and SIGXFSZ as a terminal would give them (a script's background job
# otherwise starts with SIGINT ignored).
start_plain() {  # program-and-words...
    env --default-signal=HUP,INT,TERM,XFSZ "$@" &
    pid=$!
}

# pid -> the stop signals it runs with ignored (SIGHUP SIGINT SIGTERM), or
# nothing: a signal it ignores would never be delivered.
ignored_stop_signals() {  # pid
    local key value mask=0 names=""
    while read -r key value; do
        [ "$key" = SigIgn: ] && mask="0x$value"
    done 2>/dev/null <"/proc/$1/status"
    ((mask & 1)) && names+=" SIGHUP"
    ((mask >> 1 & 1)) && names+=" SIGINT"
    ((mask >> 14 & 1)) && names+=" SIGTERM"
    echo "${names# }"
}

# pid -> waits until the program has taken its first step, which ignores
# SIGXFSZ (it was started without), at most 30 s (times YRRA_SLOWDOWN, for a
# sanitizer's build); false when it did not. Read without starting a
# process, so that the moment is seen within a fraction of a millisecond.
first_step_taken() {  # pid
    local key value name ignored start="${EPOCHREALTIME//[!0-9]/}"
    while [ $((${EPOCHREALTIME//[!0-9]/} - start)) -lt $((30000000 * ${YRRA_SLOWDOWN:-1})) ]; do
        name="" ignored=0
        while read -r key value; do
            case "$key" in
            Name:) name="$value" ;;
            SigIgn:) ignored="0x$value" ;;
            esac
        done 2>/dev/null <"/proc/$1/status" || return 1
        [ "$name" = torvane_Yrra ] && (((ignored >> 24) & 1)) && return 0
    done
    return 1
}

# signal delay -> sends SIGNAL to pid DELAY seconds after its first step.
signal_early() {  # signal delay
    first_step_taken "$pid" || return 1
    [ "$2" = 0 ] || sleep "$2"
    kill -s "$1" "$pid"
}

# folder -> the temporary files of the program's writes under it, one a line.
temporaries_in() {  # folder
    find "$1" -name '*.tmp[0-9]*-[0-9]*'
}
