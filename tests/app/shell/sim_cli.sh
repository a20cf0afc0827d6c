#!/usr/bin/env bash
# The batch simulation as a headless server runs it: an empty environment (no
# display, no video driver, no message-box routing), its messages, its exit
# statuses, its stop signals, a full disk and the settings it reads.
#   sim_cli.sh GAME_FOLDER CASE
# CASE: headless, messages, status, signals, early-signals, full-disk, words,
# settings, bytes, kill, names, damaged, shared-csv, lost-output, file-limit,
# late-failure, late-disk, enum-header, elsewhere, stuck-output, stop-at-lock,
# stuck-streams, hangup, costly-files, stop-in-loads, stop-pipeline, stop-terminals,
# stop-closed-output, stop-writes, removed-csv, stop-backstop, costly-multiplied,
# first-match, stats, costly-lists, costly-counted,
# door-counts, multiplied-names, load-past-time,
# plan-fixes.
set -uo pipefail
game="$1" case="$2"
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/early_signal.sh"
cd "$game" || exit 1

# A failure names what it found and what was expected; the load average
# beside it tells a slow machine from a fault.
fail() {
    echo "FAIL: $* (load average $(cut -d ' ' -f 1-3 /proc/loadavg))"
    exit 1
}

# How many times longer the waits for a match or a start may be: a build with
# ThreadSanitizer plays a match in 15 to 50 s where one for players takes 1.
slow="${YRRA_SLOWDOWN:-1}"

# Nothing from the caller's environment but what finds the program's tools
# (and the sanitizers' options, which only matter for sanitizer builds).
clean_env=(env -i "PATH=$PATH" ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} ${TSAN_OPTIONS:+"TSAN_OPTIONS=$TSAN_OPTIONS"})

# Runs the batch; standard output in $out, standard error in $err.
sim() {  # expected-status words...
    local code="$1"
    shift
    "${clean_env[@]}" timeout 300 ./torvane_Yrra -sim "$@" >"$game/out.txt" 2>"$game/err.txt"
    rc=$?
    out="$(cat "$game/out.txt")" err="$(cat "$game/err.txt")"
    printf '%s\n' "$out" "--- standard error:" "$err"
    [ "$rc" -eq "$code" ] || fail "-sim $*: exit status $rc, expected $code"
}

# The file has whole matches only: a header and, for each match in turn,
# eight rows of 61 fields.
matches_in() {  # csv
    awk -F, 'NF != 61 { bad = 1 }
             NR > 1 { if ((NR - 2) % 8 == 0) { if (NR > 2 && $1 != m + 1) bad = 1; m = $1 }
                      else if ($1 != m) bad = 1 }
             END { if (bad || NR < 1 || (NR - 1) % 8) print "torn"; else print (NR - 1) / 8 }' "$1"
}

# Sends SIGNAL to the run in the background and waits for its end, after the
# match under way: a minute is plenty on any machine. Its status in rc.
stop_background() {  # signal
    kill -s "$1" "$pid"
    for _ in $(seq $((600 * slow))); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -s KILL "$pid"
        fail "SIG$1: still running a minute later"
    fi
    wait "$pid"
    rc=$?
}

keep="$game.keep"
restore() {  # a fresh copy of the installation for the next case
    rm -rf "$game/Data" && cp -a "$keep/Data" "$game/Data"
    rm -rf "$game/Yrra_data.pak" "$game/TORVEX.EXE" "$game/torvane_Yrra_strings.txt"
    cp -a "$keep/Yrra_data.pak" "$keep/TORVEX.EXE" "$game/"
    [ -e "$keep/torvane_Yrra_strings.txt" ] && cp -a "$keep/torvane_Yrra_strings.txt" "$game/"
    rm -f "$game"/*.csv
}
# Starts a long run of the sample teams in the background (its pid in pid) and
# waits until the line of match MATCH is out or the run has ended. Its standard
# output goes to out.txt, or to STDOUT-FILE while other runs write out.txt.
run_in_background() {  # count csv stderr-file match [stdout-file]
    local log="${5:-$game/out.txt}"
    # An earlier run's lines must not pass for this one's before it starts.
    rm -f "$log"
    (exec "${clean_env[@]}" ./torvane_Yrra -sim 0 1 "$1" "$2" >"$log" 2>"$3") &
    pid=$!
    for _ in $(seq $((600 * slow))); do
        grep -q "^match $4: " "$log" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
}

snapshot() {
    rm -rf "$keep" && mkdir "$keep" && cp -a "$game/Data" "$game/Yrra_data.pak" "$game/TORVEX.EXE" "$keep/"
    [ -e "$game/torvane_Yrra_strings.txt" ] && cp -a "$game/torvane_Yrra_strings.txt" "$keep/"
}
trap 'rm -rf "$keep"' EXIT

summary='^[0-9]+ of [0-9]+ matches, [0-9]+ ticks in [0-9.]+ s: [0-9]+ ticks a second, [0-9]+x real time$'

# Sends SIGNAL to the run ($pid, held by $holder, its standard error in
# err.txt) and waits up to BOUND tenths of a second for the end; its status in
# rc, standard error's last line in last. $what names the case.
stop_stuck() {  # signal bound
    kill -s "$1" "$pid"
    tenths=0
    while kill -0 "$pid" 2>/dev/null && [ "$tenths" -lt "$2" ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -s KILL "$pid"
        wait "$holder"
        cat err.txt
        fail "$what: still running $2 tenths of a second after SIG$1, expected its end within them"
    fi
    wait "$holder"
    rc=$?
    last="$(tail -n 1 err.txt)"
    echo "$what: exit status $rc within $tenths tenths of a second; standard error ends: ${last:0:300}"
}

# The costly cases' judge. Each batch of one match runs with the load budget's
# figures logged (YRRA_LOAD_BUDGET_LOG): its status in rc, its peak memory in
# peak (KiB), and in steps the steps of work every load counted, which are the
# same on every machine and at every load. CPU time is not judged: a busy
# machine inflates it.
budget_run() {  # label
    read -r rc peak < <(python3 -c '
import resource, subprocess, sys
rc = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=open("err.txt", "w")).returncode
print(rc, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "${clean_env[@]}" YRRA_LOAD_BUDGET_LOG=1 \
        timeout 300 ./torvane_Yrra -sim 0 1 1 1 one.csv)
    steps="$(awk '/^load budget: / { s += $5 } END { printf "%d", s }' err.txt)"
    echo "$1: exit status $rc, peak $peak KiB, $steps steps of work counted"
}
# The plain sample's figures, the larger of two runs, in plain_peak and plain_steps.
plain_figures() {
    plain_peak=0 plain_steps=0
    for _ in 1 2; do
        restore
        rm -f torvane_Yrra_strings.txt
        budget_run "plain"
        [ "$rc" -eq 0 ] || { cat err.txt; fail "the plain batch ended with $rc, expected 0"; }
        plain_peak=$((peak > plain_peak ? peak : plain_peak))
        plain_steps=$((steps > plain_steps ? steps : plain_steps))
    done
}
# The verdict: 0, or 4 naming the file (only 0 with "valid"); a peak of at most
# the plain run's + 64 MB + 16 times the bytes the case adds (times
# YRRA_COST_SCALE, for a sanitizer build's allocator); at most four budgets'
# steps of work for those bytes more than the plain run counted. With
# "per-object", the memory is judged for each decode of the file.
judge() {  # what name bytes [valid [per-object]]
    local what="$1" name="$2" bytes="$3" k="${YRRA_COST_SCALE:-1}"
    if [ "$rc" -ne 0 ]; then
        [ "$rc" -eq 4 ] && [ -z "${4:-}" ] || { grep -v '^load budget: ' err.txt | tail -n 20; fail "$what: exit status $rc, expected 0${4:- or 4}"; }
        grep -qF "$name" err.txt || { grep -v '^load budget: ' err.txt | tail -n 20; fail "$what: exit status 4, but $name is not named"; }
        echo "$what: $(grep -F "$name" err.txt | head -n 1)"
    fi
    local memory=$((plain_peak + k * (65536 + 16 * bytes / 1024)))
    if [ "${5:-}" = per-object ]; then
        held="$(awk -v b="$bytes" '/^load budget: / && $3 == b { if ($9 > m) m = $9 } END { printf "%d", m / 1024 }' err.txt)"
        memory=$((65536 + 16 * bytes / 1024))
        [ "$held" -gt 0 ] && [ "$held" -le "$memory" ] ||
            fail "$what: a decode held $held KiB, expected at most $memory KiB (64 MB + 16 times its $bytes bytes)"
        echo "$what: each decode held at most $held KiB; the whole run's peak $peak KiB"
    else
        [ "$peak" -le "$memory" ] ||
            fail "$what: a peak of $peak KiB, expected at most $memory KiB (the plain run's $plain_peak + 64 MB + 16 times its $bytes bytes)"
    fi
    local work=$((plain_steps + 4 * (1048576 + 8 * bytes)))
    [ "$steps" -le "$work" ] ||
        fail "$what: $steps steps of work counted, expected at most $work (the plain run's $plain_steps + four budgets of its $bytes bytes)"
}

case "$case" in
door-counts)
    # Every file is read through one door, which counts its work: a file named
    # by many paths and spellings is read once, and a name in another letter
    # case than its file costs a lookup in its folder's index, not a listing.
    # The counts of the plain sample's batch against the same with the names
    # multiplied.
    clean_env+=("YRRA_DOOR_COUNTS=1")
    counts() {  # "reads listings" from the door's line on standard error
        sed -n 's/^door: [0-9]* loads, \([0-9]*\) reads ([0-9]* bytes), \([0-9]*\) listings.*/\1 \2/p' err.txt
    }
    sim 0 0 1 1 plain.csv
    read -r reads listings <<<"$(counts)"
    [ -n "$reads" ] || fail "no door line on standard error"
    # An animation named by 40 paths, a team by 28 more (the catalog holds 30), the
    # home team's line 2,000 times.
    spellings=(skate SKATE Skate ./skate .//skate ././skate ./SKATE .//Skate)
    for i in $(seq 0 39); do
        printf '\tAA_Named%d\t\r\n\t\t\t%s\tglide\t0\t15\t30\t30\t0.2\t0\r\n' "$i" "${spellings[i % 8]}"
    done >>Data/AnimData/AnimAssm.txt
    teams=(HOMERS.TEM homers.tem ./HOMERS.TEM .//Homers.Tem ././HOMERS.tem)
    for i in $(seq 0 27); do echo "${teams[i % 5]}"; done >>Data/teams.cat
    awk '{ print } /^HomeTeam/ { for (i = 0; i < 2000; ++i) print (i % 2 ? "HomeTeam = homers.tem" : "HomeTeam = ./HOMERS.TEM") }' \
        Data/game.cfg >game.cfg.new && mv game.cfg.new Data/game.cfg
    sim 0 0 1 1 named.csv
    read -r named_reads named_listings <<<"$(counts)"
    echo "plain: $reads reads, $listings listings; names multiplied: $named_reads reads, $named_listings listings"
    # A file the run itself rewrites is read afresh after the write, as often
    # as the write falls close to a read: a read or two either way. Before the
    # door the team file alone was read 4,000 times here.
    [ "$named_reads" -le $((reads + 2)) ] || fail "$named_reads files read where the plain batch reads $reads"
    # Data and AnimData, listed once each for the names in another case.
    [ "$named_listings" -le $((listings + 2)) ] || fail "$named_listings folder listings against $listings"
    ;;
costly-files)
    # Files inside their loaders' bounds that once cost far more than their
    # size, each judged against the plain run. A model of 74 KB that decoded
    # to 131 million indices took 19 s and 500 MB more; an executable of
    # 65,535 sections whose every resource lookup walked them all, 1.6 to
    # 2.4 s more on a first start; a plan of 270,000 behaviours without bodies
    # (7.6 MB) was released one call deep per behaviour, and the batch died.
    writer="${YRRA_TEST_DRIVERS:-}/costly_files"
    [ -x "$writer" ] || fail "no costly_files program"
    snapshot
    plain_figures

    restore
    for f in $(find Data/Models -iname MINE.wbm); do "$writer" model "$f" || fail "costly_files model"; done
    budget_run "MINE.wbm of one polygon named 4,000 times"
    judge "the repeated polygon" MINE "$(stat -c %s "$(find Data/Models -iname MINE.wbm | head -n 1)")"

    restore
    "$writer" exe TORVEX.EXE || fail "costly_files exe"
    rm -f torvane_Yrra_strings.txt
    budget_run "TORVEX.EXE of 65,535 sections, first start"
    judge "the executable of many sections" TORVEX.EXE "$(($(stat -c %s TORVEX.EXE) - $(stat -c %s "$keep/TORVEX.EXE")))" valid

    restore
    "$writer" plan Data/Plans/OffWing.pbn || fail "costly_files plan"
    budget_run "OffWing.pbn of 270,000 behaviours"
    judge "the plan of many behaviours" OffWing.pbn "$(stat -c %s Data/Plans/OffWing.pbn)"

    # A pack whose plan fix of 65 KB inflates to 64 MB of line ends (a view
    # kept per line: 1.1 GB), and an EnumIDs.H of 8 MB.
    for what in "packdiff Yrra_data.pak 64000000" "enums Data/EnumIDs.H 100000"; do
        restore
        set -- $what
        python3 "$here/hostile_loads.py" "$1" "$2" "$3" || fail "$1: no hostile file"
        [ "$1" = packdiff ] && file_bytes=$(($(stat -c %s "$2") - $(stat -c %s "$keep/$2"))) ||
            file_bytes="$(stat -c %s "$2")"
        budget_run "$1 of $file_bytes bytes"
        name="$(basename "$2")"
        [ "$1" = packdiff ] && name="plans/ROK.diff"
        judge "$1" "$name" "$file_bytes"
    done
    ;;
costly-lists)
    # The enum header, the symbol lists and the plan fixes, whose loads were
    # once outside every budget or multiplied by it: 8 MB of anonymous enum
    # blocks (3.5 GB), four one-member enums valued near 1,048,575 (152 MB),
    # a 16 MB SndFiles.lst of names (489 MB), InfoBTxt.LST of 16 MB of
    # one-letter lines (767 MB), a 12 KB plan fix of one line of 12 million
    # "}" (33 s and 1.9 GB). A no-op plan fix beside the 16 MB sound list is
    # valid: status 0 (the long valid plans are multiplied-names' cases), and
    # so is an 8.8 MB header of four enumerations of 200,000 plain names,
    # once refused and then held in five copies (299 MB).
    cases=("anon-enums Data/EnumIDs.H 8000000" "high-enums Data/EnumIDs.H 0"
        "sound-names Data/SndFiles.lst 16000000" "info-letters Data/InfoBTxt.LST 16000000"
        "packtokens Yrra_data.pak 12000000" "noop-fix-long-sounds Yrra_data.pak 16000000"
        "short-enums Data/EnumIDs.H 200000")
    snapshot
    plain_figures
    ortex="${YRRA_ORTEX:-}"
    [ -x "$ortex" ] || fail "no ortex program (YRRA_ORTEX)"
    for what in "${cases[@]}"; do
        restore
        set -- $what
        list="$(find Data -maxdepth 1 -iname "$(basename "$2")" | head -n 1)"
        [ -n "$list" ] && set -- "$1" "$list" "$3"
        before_pack="$(stat -c %s Yrra_data.pak)" before_sounds="$(stat -c %s Data/SndFiles.lst)"
        before="$( [ -e "$2" ] && stat -c %s "$2" || echo 0)"
        case "$1" in
        noop-fix-long-sounds)
            python3 "$here/hostile_loads.py" sound-names Data/SndFiles.lst "$3" &&
                python3 "$here/hostile_loads.py" packdiff Yrra_data.pak 1000 || fail "no plan fix beside a long list"
            ;;
        *) python3 "$here/hostile_loads.py" "$1" "$2" "$3" || fail "$1: no hostile file" ;;
        esac
        added=$(($(stat -c %s "$2") - before))
        [ "$1" = noop-fix-long-sounds ] &&
            added=$(($(stat -c %s Data/SndFiles.lst) - before_sounds + $(stat -c %s Yrra_data.pak) - before_pack))
        budget_run "$1 ($3) of $added bytes"
        case "$1" in
        packtokens) name=plans/COACH.diff ;;
        *) name="$(basename "$2")" ;;
        esac
        # The header and the lists are held as the plans' symbols and as the
        # compile-time image that the sample's plan fix compiles against: both
        # within the one bound.
        valid=""
        case "$1" in noop-fix-long-sounds | short-enums) valid=valid ;; esac
        judge "$1 ($3)" "$name" "$added" $valid
        if [ -n "$valid" ] && grep -qiE "refused|damaged" err.txt; then
            grep -iE "refused|damaged" err.txt | head -n 3
            fail "$1 ($3): valid, but something was refused"
        fi
    done
    ;;
costly-counted)
    # Loops that counted nothing: teams.cat and the text cache of comment
    # lines (a 64 MiB teams.cat took 2.76 s, no step counted), each now a
    # step a line. Judged by status, peak and counted steps.
    snapshot
    plain_figures
    for what in "comments Data/teams.cat 16000000" "comments torvane_Yrra_strings.txt 3000000"; do
        restore
        set -- $what
        # The text cache is written by the first start; the steps counted
        # with the file as it was are the case's own baseline.
        [ -e torvane_Yrra_strings.txt ] || budget_run "the start that writes the text cache"
        list="$(find . -maxdepth 2 -ipath "./$2" | head -n 1)"
        [ -n "$list" ] || fail "no $2"
        budget_run "$2 as it was"
        before_steps="$steps"
        before="$(stat -c %s "$list")"
        python3 "$here/hostile_loads.py" "$1" "$list" "$3" || fail "$1: no hostile file"
        added=$(($(stat -c %s "$list") - before))
        budget_run "$1 of $added bytes in $2"
        judge "$1 in $2" "$(basename "$list")" "$added" valid
        # Every line a step: the loop counts what it reads.
        [ "$steps" -ge $((before_steps + added / 3)) ] ||
            fail "$1 in $2: $steps steps counted, expected at least the $before_steps counted before + one a line, $((added / 3))"
    done
    ;;
costly-multiplied)
    # Files of a few bytes whose loads once multiplied their work: a model
    # whose links double at each of 30 levels (the walk never ended), one of
    # 16,000 components whose links were each searched for among all of them
    # (25 s), one whose components share a descriptor of 32,767 links
    # (648 MB), a team file of 80,000 collision lines each appended by walking
    # the list (9.8 s), and quobe.ini at its 1 MiB bound in empty lines split
    # again for every setting read (6.6 s). And files whose look-ups a file
    # could aim: the away kit's material of a million bytes of distinct
    # texture names (each looked for among those before it: 65 s), quobe.ini
    # of a long section's name and long keys (each key copied the name: 1.48
    # GB held), animations named by 1,698 spellings through links to their
    # folder beside 3,000 files (a listing each), the first team named
    # through 28 links beside 30,000 files (hostile_loads.py). Each judged
    # against the plain run.
    writer="${YRRA_TEST_DRIVERS:-}/costly_files"
    [ -x "$writer" ] || fail "no costly_files program"
    snapshot
    plain_figures
    team="$(grep -v '^#' Data/teams.cat | head -n 1 | tr -d '\r ')"
    team_file="$(find Data -maxdepth 1 -iname "$team" | head -n 1)"
    [ -n "$team_file" ] || fail "no first team file in teams.cat"
    for kind in doubling-model wide-model shared-links-model collision-team empty-ini; do
        restore
        case "$kind" in
        *-model) files="$(find Data/Models -iname MINE.wbm)" ;;
        collision-team) files="$team_file" ;;
        empty-ini) files=Data/quobe.ini ;;
        esac
        bytes=0
        for f in $files; do
            "$writer" "$kind" "$f" || fail "costly_files $kind"
            bytes="$(stat -c %s "$f")"
        done
        budget_run "$kind of $bytes bytes"
        judge "$kind" "$(basename "$(echo "$files" | head -n 1)")" "$bytes"
    done
    for kind in material-names ini-long-section anim-links team-links; do
        restore
        case "$kind" in
        material-names)
            files="$(find Data/Models -iname AWAYKIT.mat)"
            for f in $files; do python3 "$here/hostile_loads.py" "$kind" "$f" 1000000 || fail "no $kind"; done
            bytes=1000000
            ;;
        ini-long-section)
            files=Data/quobe.ini bytes="$(stat -c %s Data/quobe.ini)"
            python3 "$here/hostile_loads.py" "$kind" Data/quobe.ini 1040000 || fail "no $kind"
            bytes=$(($(stat -c %s Data/quobe.ini) - bytes))
            ;;
        anim-links)
            files=Data/AnimData/AnimAssm.txt bytes="$(stat -c %s Data/AnimData/AnimAssm.txt)"
            python3 "$here/hostile_loads.py" "$kind" Data/AnimData 3000 || fail "no $kind"
            bytes=$(($(stat -c %s Data/AnimData/AnimAssm.txt) - bytes))
            ;;
        team-links)
            files=Data/teams.cat bytes="$(stat -c %s Data/teams.cat)"
            python3 "$here/hostile_loads.py" "$kind" Data 30000 || fail "no $kind"
            bytes=$(($(stat -c %s Data/teams.cat) - bytes))
            ;;
        esac
        budget_run "$kind of $bytes bytes"
        judge "$kind" "$(basename "$(echo "$files" | head -n 1)")" "$bytes"
    done
    ;;
multiplied-names)
    # One file named by many objects or many times over is decoded once: the
    # valid OffWing lengthened to 748 KB and 1.5 MB with copies of its own
    # behaviours, named by every skater, was refused ("the objects that name
    # it would take more than 0.29 s"); a skater naming its three plans
    # 33,000 times over 1,100 SetPlans lines took 10 s and 994 MB. Each batch
    # of one match ends with 0, says nothing of the plans, and stays within
    # the plain run's peak + 64 MB + 16 times the bytes the case adds.
    snapshot
    names_cost() {  # label: the batch of one match; status and peak KiB in rc, peak
        read -r rc peak < <(python3 -c '
import resource, subprocess, sys
rc = subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=open("err.txt", "w")).returncode
print(rc, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)' "${clean_env[@]}" timeout 300 ./torvane_Yrra -sim 0 1 1 1 one.csv)
        echo "$1: exit status $rc, peak $peak KiB"
    }
    plain_peak=0
    for _ in 1 2; do
        restore
        names_cost "plain"
        [ "$rc" -eq 0 ] || { cat err.txt; fail "the plain batch ended with $rc"; }
        plain_peak=$((peak > plain_peak ? peak : plain_peak))
    done
    plan="$(find Data -iname OffWing.pbn | head -n 1)"
    team="$(grep -v '^#' Data/teams.cat | head -n 1 | tr -d '\r ')"
    team_file="$(find Data -maxdepth 1 -iname "$team" | head -n 1)"
    [ -n "$plan" ] && [ -n "$team_file" ] || fail "no OffWing.pbn or first team file"
    for what in "longer-plan $plan 766000" "longer-plan $plan 1536000" "repeated-plans $team_file 1100"; do
        restore
        set -- $what
        python3 "$here/multiplied_names.py" "$1" "$2" "$3" || fail "$what: not written"
        added=$(($(stat -c %s "$2") - $(stat -c %s "$keep/$2")))
        names_cost "$what ($added bytes more)"
        [ "$rc" -eq 0 ] || { cat err.txt; fail "$what: exit status $rc"; }
        ! grep -qiE "refused|failed to compile|could not find plan" err.txt || { cat err.txt; fail "$what: a plan is reported"; }
        awk -v f="$peak" -v b="$plain_peak" -v n="$added" -v k="${YRRA_COST_SCALE:-1}" \
            'BEGIN { exit !(f - b < k * (65536 + 16 * n / 1024)) }' ||
            fail "$what: a peak of $peak KiB against $plain_peak KiB for the plain run"
    done
    # A plan named again by an object is looked for once: the files the
    # repeated names make the run look at, counted as stat calls, against
    # the plain run's (once 6 a name: 198,000 more).
    if "${clean_env[@]}" strace -qq -o /dev/null true 2>/dev/null; then
        stats() {  # the batch of one match -> its stat calls
            "${clean_env[@]}" strace -f -qq -o "$game/trace.txt" -e trace=/stat \
                timeout 300 ./torvane_Yrra -sim 0 1 1 1 one.csv >/dev/null 2>&1
            grep -c . "$game/trace.txt"
        }
        restore
        plain_stats="$(stats)"
        python3 "$here/multiplied_names.py" repeated-plans "$team_file" 1100 || fail "repeated-plans: not written"
        named_stats="$(stats)"
        echo "stat calls: $plain_stats plain, $named_stats with 33,000 plan names"
        [ "$named_stats" -le $((plain_stats + 1100)) ] ||
            fail "33,000 plan names: $named_stats stat calls, expected at most the plain run's $plain_stats + one a line"
    else
        echo "strace cannot trace here: the stat calls are not counted"
    fi
    ;;
headless)
    sim 0 0 1 1 one.csv
    grep -qE "^match 0: Home Rollers [0-9]+, Away Skaters [0-9]+$" <<<"$out" || fail "no match line"
    grep -qE "^1 of 1 matches" <<<"$out" || fail "no summary"
    [ "$(matches_in one.csv)" = 1 ] || fail "one.csv: $(matches_in one.csv)"
    ;;
messages)
    # The first run writes the text cache; the damage below needs it there or not.
    sim 0 0 1 1 one.csv
    snapshot
    cache="$(find "$game" -maxdepth 1 -iname 'torvane_Yrra_strings.txt')"
    [ -n "$cache" ] || fail "no text cache was written"
    # Start-up failures, with and without the message-box routing: the message
    # on standard error, on standard output only the line that says why, the
    # fatal status.
    for damage in cache-folder truncated-pack damaged-exe; do
        for boxes in "" stderr; do
            restore
            case "$damage" in
            cache-folder)
                rm -f "$cache" && mkdir "$cache"
                line="error: Torvane Yrra cannot read its text cache: torvane_Yrra_strings.txt is a folder, not a file."
                ;;
            truncated-pack)
                truncate -s 100 Yrra_data.pak
                line="error: Torvane Yrra cannot read its data pack: Yrra_data.pak is damaged."
                ;;
            damaged-exe)
                rm -f "$cache" && printf 'MZ but nothing more' >TORVEX.EXE
                line="error: Torvane Yrra cannot read its texts: TORVEX.EXE is damaged or is not a Windows program."
                ;;
            esac
            clean_env+=(${boxes:+YRRA_MESSAGE_BOXES=$boxes})
            sim 3 0 1 1
            clean_env=(env -i "PATH=$PATH" ${LSAN_OPTIONS:+"LSAN_OPTIONS=$LSAN_OPTIONS"} ${TSAN_OPTIONS:+"TSAN_OPTIONS=$TSAN_OPTIONS"})
            [ "$out" = "stopped by a fatal error: ${line#error: }" ] ||
                fail "$damage: standard output is not the line that says why"
            grep -qxF "$line" <<<"$err" || fail "$damage (boxes: ${boxes:-none}): no line \"$line\""
        done
    done
    # A loader's error in every match: one line on standard error for the
    # whole run, its path with forward slashes; the results alone on standard
    # output.
    restore
    rm -f Data/AnimData/skate.wba
    sim 4 0 1 2 two.csv
    [ "$(grep -c "skate.wba" <<<"$err")" -eq 1 ] || fail "the missing animation was not reported once"
    grep -qxF "error: Animation file $game/Data/AnimData/skate.wba could not be opened!" <<<"$err" ||
        fail "the line does not name the file with forward slashes"
    grep -vE "^match [01]: |$summary|^two.csv$|^completed with problems: " <<<"$out" &&
        fail "standard output holds more than the results"
    [ "$(matches_in two.csv)" = 2 ] || fail "two.csv: $(matches_in two.csv)"
    ;;
status)
    snapshot
    # A run with reported problems completes its matches but does not end with 0.
    for damage in damaged-plan missing-animation folder-enum-header stalled; do
        restore
        case "$damage" in
        damaged-plan) truncate -s 20 Data/Plans/OffWing.pbn ;;
        missing-animation) rm -f Data/AnimData/skate.wba ;;
        folder-enum-header) rm -f Data/EnumIDs.H && mkdir Data/EnumIDs.H ;;
        # The referee on the coach's plan never starts the clock.
        stalled) cp Data/Plans/Coach.pbn Data/Plans/Referee.pbn ;;
        esac
        sim 4 0 1 1 one.csv
        grep -qE "^completed with problems: " <<<"$out" || fail "$damage: the summary does not say so"
    done
    grep -qxF "match 0 (seed 1) stalled and was dropped" <<<"$out" || fail "no stalled match"
    grep -qxF "completed with problems: 1 match dropped as stalled, 0 messages on standard error" <<<"$out" ||
        fail "the stall is not summed up"
    # The fatal error of a file the run cannot do without.
    restore
    rm -f Data/DftKeybd.cfg
    sim 3 0 1 1
    grep -qF "error: Configuration file" <<<"$err" || fail "the key configuration is not named"
    # A CSV that cannot be made: the path and the system's reason.
    restore
    while IFS='|' read -r csv why; do
        sim 1 homers aways 1 "$csv"
        grep -qxF "error: The CSV file $csv cannot be created ($why)." <<<"$err" ||
            fail "$csv: the path and the reason \"$why\" were not named"
        [ "$(tail -n 1 <<<"$out")" = "stopped: the CSV could not be created; no match was played" ] ||
            fail "$csv: standard output does not end with the reason"
        grep -q "^match " <<<"$out" && fail "$csv: a match was played without a CSV"
    done <<REASONS
$game/missing/out.csv|the folder $game/missing does not exist
nodir/out.csv|the folder nodir does not exist
REASONS
    # A folder of the kernel's that makes no files: whatever the system says.
    sim 1 0 1 1 /proc/out.csv
    grep -qxE "error: The CSV file /proc/out.csv cannot be created \(.+\)\." <<<"$err" || fail "/proc: no reason"
    # Only a file can be cut back to its last whole match.
    mkfifo "$game/pipe.csv"
    sim 1 0 1 1 "$game/pipe.csv"
    grep -qxF "error: The CSV file $game/pipe.csv cannot be created (it is not a regular file)." <<<"$err" ||
        fail "the pipe was taken"
    ;;
signals)
    # Job control, so that the background run does not start with SIGINT ignored.
    set -m
    for signal in INT TERM HUP; do
        rm -f long.csv
        run_in_background 100000 long.csv "$game/err.txt" 0
        grep -q "^match 0: " "$game/out.txt" || fail "SIG$signal: no first match"
        stop_background "$signal"
        cat "$game/out.txt" "$game/err.txt"
        expected=$((128 + $(kill -l "$signal")))
        [ "$rc" -eq "$expected" ] || fail "SIG$signal: exit status $rc, expected $expected"
        held="$(matches_in long.csv)"
        [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "SIG$signal: long.csv: $held"
        grep -qE "^$held of 100000 matches, " "$game/out.txt" || fail "SIG$signal: the summary does not count $held"
        grep -qxE "interrupted by SIG$signal: the CSV holds $held match(es)?" "$game/out.txt" ||
            fail "SIG$signal: the summary does not say it was interrupted"
        ls "$game" | grep -q "long.csv." && fail "a temporary file was left beside the CSV"
        [ "$(grep -c "^match " "$game/out.txt")" -eq "$held" ] || fail "SIG$signal: a line for a match not in the file"
    done
    ;;
early-signals)
    # A stop signal from the run's first step to past the opening of the CSV,
    # on first runs that write the text cache: the run ends with the signal's
    # status and says so on its last line. The CSV holds whole matches or,
    # when the run was stopped before it began the table, is as it was. No
    # temporary file is left. Periods of a second keep the match under way short.
    sed -i "s/^PeriodLength=.*/PeriodLength=1000\r/" Data/quobe.ini
    for signal in HUP INT TERM; do
        for delay in 0 0.1 0.2; do
            rm -f torvane_Yrra_strings.txt
            echo "a table of an earlier run" >early.csv
            start_plain "${clean_env[@]}" ./torvane_Yrra -sim 0 1 100000 early.csv >out.txt 2>err.txt
            signal_early "$signal" "$delay" || { cat out.txt err.txt; fail "SIG$signal after $delay s: it ended first"; }
            wait "$pid"
            rc=$?
            last="$(tail -n 1 out.txt)"
            echo "SIG$signal after $delay s: $rc, $last"
            expected=$((128 + $(kill -l "$signal")))
            [ "$rc" -eq "$expected" ] || { cat out.txt err.txt; fail "SIG$signal after $delay s: exit status $rc, expected $expected"; }
            case "$last" in
            "interrupted by SIG$signal: no match was played; the CSV was left as it was")
                [ "$(cat early.csv)" = "a table of an earlier run" ] || fail "SIG$signal after $delay s: the CSV was touched"
                ;;
            "interrupted by SIG$signal: the CSV holds "*)
                held="$(matches_in early.csv)"
                grep -qxE "interrupted by SIG$signal: the CSV holds $held match(es)?" <<<"$last" ||
                    fail "SIG$signal after $delay s: the CSV holds $held matches"
                ;;
            *) fail "SIG$signal after $delay s: the last line does not say it was interrupted" ;;
            esac
            left="$(temporaries_in "$game")"
            [ -z "$left" ] || fail "SIG$signal after $delay s: left behind: $left"
        done
    done
    ;;
full-disk)
    # Room for the table of a few matches.
    disk="$game/disk"
    mkdir "$disk"
    limit=()
    if mount -t tmpfs -o size=8k yrra-full-disk "$disk" 2>/dev/null; then
        trap 'umount "$disk"; rm -rf "$keep"' EXIT
    else
        # Without the right to mount, a limit on the size of the files written
        # shows the same failed write.
        limit=(bash -c 'trap "" XFSZ; ulimit -f 8; exec "$@"' limit)
    fi
    "${clean_env[@]}" "${limit[@]}" ./torvane_Yrra -sim 0 1 8 "$disk/out.csv" >"$game/out.txt" 2>"$game/err.txt"
    rc=$?
    out="$(cat "$game/out.txt")" err="$(cat "$game/err.txt")"
    printf '%s\n' "$out" "--- standard error:" "$err"
    [ "$rc" -eq 1 ] || fail "exit status $rc, expected 1"
    grep -qxF "error: The CSV file $disk/out.csv could not be written." <<<"$err" || fail "no error line"
    held="$(matches_in "$disk/out.csv")"
    [ "$held" != torn ] && [ "$held" -ge 1 ] && [ "$held" -lt 8 ] || fail "out.csv: $held"
    # It stops at the first failed write, and the match that could not be
    # written has no line.
    lines="$(grep -c "^match " <<<"$out")"
    [ "$lines" -eq "$held" ] || fail "$lines match lines for $held matches in the file"
    # The table is not a copy beside another: it fills more than half the disk.
    [ ${#limit[@]} -gt 0 ] || [ "$(stat -c %s "$disk/out.csv")" -gt 4096 ] ||
        fail "the table stopped at $(stat -c %s "$disk/out.csv") bytes"
    grep -qE "^$held of 8 matches, " <<<"$out" || fail "the summary does not count the $held matches in the file"
    grep -qxF "stopped: the CSV could not be written; it holds $held matches" <<<"$out" ||
        fail "the summary does not say why it stopped"
    # No room for the header: the run leaves no empty file that would pass for
    # a table.
    if [ ${#limit[@]} -gt 0 ]; then
        echo "no small disk to fill: the header on a full disk is left out"
    else
        rm -f "$disk/out.csv"
        head -c 1M /dev/zero >"$disk/filler" 2>/dev/null
        sim 1 0 1 8 "$disk/out.csv"
        grep -qxF "error: The CSV file $disk/out.csv cannot be created (No space left on device)." <<<"$err" ||
            fail "full: no error line"
        [ "$out" = "stopped: the CSV could not be created; no match was played" ] || fail "full: $out"
        [ -e "$disk/out.csv" ] && fail "an empty table was left on the full disk"
        # An earlier table on the full disk, with no room for a new one beside
        # it: the new table replaces it in its own file.
        rm -f "$disk"/*
        "${clean_env[@]}" ./torvane_Yrra -sim 0 1 1 7 "$disk/out.csv" >"$game/out.txt" 2>&1 || fail "no earlier table"
        head -c 1M /dev/zero >"$disk/filler" 2>/dev/null
        sim 0 0 1 1 "$disk/out.csv"
        [ "$(matches_in "$disk/out.csv")" = 1 ] && [ "$(cut -d, -f2 "$disk/out.csv" | sort -u | head -n 1)" = 1 ] ||
            fail "over a table on the full disk: $(matches_in "$disk/out.csv")"
        # Standard output a file on the full disk with room for part of the
        # first line: the line is left out whole.
        rm -f "$disk"/*
        head -c 4081 /dev/zero | tr '\0' x >"$disk/lines.txt"
        head -c 1M /dev/zero >"$disk/filler" 2>/dev/null
        "${clean_env[@]}" ./torvane_Yrra -sim 0 1 3 7 "$game/lines.csv" >>"$disk/lines.txt" 2>"$game/err.txt"
        rc=$?
        cat err.txt
        [ "$rc" -eq 1 ] || fail "standard output on the full disk: exit status $rc, expected 1"
        [ "$(stat -c %s "$disk/lines.txt")" -eq 4081 ] ||
            fail "standard output on the full disk: part of a line was left: $(tail -c +4082 "$disk/lines.txt")"
    fi
    ;;
words)
    # The output file's extension in any case; nothing else written.
    sim 0 homers aways 1 7 OUT.CSV
    [ "$(matches_in OUT.CSV)" = 1 ] || fail "OUT.CSV: $(matches_in OUT.CSV)"
    [ -e sim_results.csv ] && fail "sim_results.csv was written"
    grep -qxF "OUT.CSV" <<<"$out" || fail "the summary does not name OUT.CSV"
    # A word that is none of the batch's words is a usage error.
    sim 2 homers aways 1 7 results.txt
    grep -qxF "usage: torvane_Yrra -sim HOME AWAY COUNT [SEED] [shipped|fixed] [arena=TEAM] [OUTPUT.csv]" <<<"$out" ||
        fail "no usage line"
    grep -qxF "error: -sim: \"results.txt\" is not a seed, shipped, fixed, arena=TEAM or a file name ending in .csv" \
        <<<"$err" || fail "the word is not named"
    [ -e sim_results.csv ] && fail "sim_results.csv was written"
    [ -e results.txt ] && fail "results.txt was written"
    rm -f OUT.CSV
    # The switches may follow the batch's words; they change nothing of a run.
    sim 0 0 1 1 one.csv -b -m -s -w -f
    [ "$(matches_in one.csv)" = 1 ] || fail "one.csv: $(matches_in one.csv)"
    rm -f one.csv
    # Any other word there would be lost, and a batch's word after a switch with
    # it: a usage error naming the word. Nothing is played or written, and the
    # sound stays off whatever the line holds.
    while IFS='|' read -r words word why; do
        # shellcheck disable=SC2086
        sim 2 $words
        grep -qxF "error: -sim: \"$word\" $why" <<<"$err" || fail "-sim $words: \"$word\" is not named"
        grep -qxF "usage: torvane_Yrra -sim HOME AWAY COUNT [SEED] [shipped|fixed] [arena=TEAM] [OUTPUT.csv]" <<<"$out" ||
            fail "-sim $words: no usage line"
        grep -q "^match " <<<"$out" && fail "-sim $words: a match was played"
        ls ./*.csv ./*.CSV 2>/dev/null && fail "-sim $words: a table was written"
        grep -v "^error: -sim: " <<<"$err" && fail "-sim $words: more on standard error than the word"
    done <<'WORDS'
0 1 1 7 -zzz u.csv|-zzz|is not a switch the batch takes (-b, -f, -m, -s, -w)
homers aways 2 -7 keep.csv|-7|is not a switch the batch takes (-b, -f, -m, -s, -w)
0 1 1 7 -b x.csv|x.csv|stands outside the batch's words, which follow -sim before any switch
0 1 1 7 -bm x.csv|-bm|is not a switch the batch takes (-b, -f, -m, -s, -w)
WORDS
    # An unknown team or a COUNT below 1: the word is named as well.
    while IFS='|' read -r words line; do
        # shellcheck disable=SC2086
        sim 2 $words
        grep -qxF "error: -sim: $line" <<<"$err" || fail "-sim $words: no line '$line'"
        grep -qxF "Teams:" <<<"$out" || fail "-sim $words: no team list"
        [ "$(tail -n 1 <<<"$out")" = "stopped: 1 usage error in the command line, named on standard error; no match was played" ] ||
            fail "-sim $words: standard output does not end with why"
    done <<'WORDS'
Reds aways 1|unknown team "Reds"
homers 7 1|unknown team "7"
0 1 1 arena=Nowhere|unknown team "Nowhere"
0 1 0|COUNT "0" is below 1
0 1 -3|COUNT "-3" is below 1
0 1 many|COUNT "many" is not a number
WORDS
    ;;
elsewhere)
    # Started from another folder, with or without a Data folder of its own, a
    # run reads its own installation and plays as from the game folder.
    sim 0 0 1 1 "$game/home.csv"
    other="$game.elsewhere"
    trap 'rm -rf "$keep" "$other"' EXIT
    rm -rf "$other" && mkdir -p "$other"
    for foreign in none key-config; do
        if [ "$foreign" = key-config ]; then
            mkdir -p "$other/Data" && printf 'not a key configuration\r\n' >"$other/Data/DftKeybd.cfg"
        fi
        (cd "$other" && "${clean_env[@]}" timeout 300 "$game/torvane_Yrra" -sim 0 1 1 "$other/away.csv" \
            >"$game/out.txt" 2>"$game/err.txt")
        rc=$?
        cat "$game/out.txt" "$game/err.txt"
        [ "$rc" -eq 0 ] || fail "from $other ($foreign): exit status $rc"
        ! grep -q "DftKeybd" "$game/out.txt" "$game/err.txt" || fail "from $other ($foreign): the key configuration was reported"
        cmp "$game/home.csv" "$other/away.csv" || fail "from $other ($foreign): not the table played from the game folder"
        rm -f "$other/away.csv"
    done
    # The program in a folder with no installation, then beside TORVEX.EXE
    # without its pack: the original's words, and on a line of their own
    # after them where an installation and the pack come from.
    bare="$game.bare"
    trap 'rm -rf "$keep" "$other" "$bare"' EXIT
    rm -rf "$bare" && mkdir "$bare"
    cp -a torvane_Yrra Yrra_data.pak "$bare/" && find . -maxdepth 1 -name '*.so*' -exec cp -a {} "$bare/" \;
    while IFS='|' read -r setting line hint; do
        [ "$setting" = no-pack ] && cp -a TORVEX.EXE "$bare/" && rm -f "$bare/Yrra_data.pak"
        (cd "$other" && "${clean_env[@]}" timeout 300 "$bare/torvane_Yrra" -sim 0 1 1 "$other/bare.csv" \
            >"$game/out.txt" 2>"$game/err.txt")
        rc=$?
        cat "$game/out.txt" "$game/err.txt"
        [ "$rc" -eq 3 ] || fail "$setting: exit status $rc, expected 3"
        [ "$(grep -A 1 -xF "error: $line" "$game/err.txt" | sed -n 2p)" = "$hint" ] ||
            fail "$setting: standard error is not the message and the hint after it"
        [ "$(cat "$game/out.txt")" = "stopped by a fatal error: $line" ] || fail "$setting: standard output"
        [ ! -e "$other/bare.csv" ] || fail "$setting: a table was made"
    done <<'MESSAGES'
no-installation|Torvane Yrra runs from your Torvane folder. Put torvane_Yrra.exe beside TORVEX.EXE and start it from there.|Without the game, scripts/start.sh writes the sample installation (build/sample-install/, by tools/make_sample_install) and starts the program there; into a game folder, cmake --install build --prefix GAME_FOLDER puts the program and Yrra_data.pak beside TORVEX.EXE.
no-pack|Torvane Yrra is missing Yrra_data.pak. Keep it beside torvane_Yrra.exe.|The pack comes with the build: cmake --install build --prefix GAME_FOLDER puts the program and Yrra_data.pak beside TORVEX.EXE; scripts/start.sh does it for the sample installation (build/sample-install/).
MESSAGES
    ;;
settings)
    # Settings out of their range play as their defaults: periods of 300000 ms.
    for length in 2147483647 0 -5; do
        sed -i "s/^PeriodLength=.*/PeriodLength=$length\r/" Data/quobe.ini
        grep -q "^PeriodLength=$length" Data/quobe.ini || fail "quobe.ini was not changed"
        sim 0 0 1 1 one.csv
        grep -qE "^1 of 1 matches" <<<"$out" || fail "PeriodLength=$length: the match did not complete"
        [ "$(cut -d, -f5 one.csv | sort -u | grep -v period_ms)" = 300000 ] ||
            fail "PeriodLength=$length: period_ms $(cut -d, -f5 one.csv | sort -u | tr '\n' ' ')"
    done
    # A value that is not a number in the range plays as the default too.
    sed -i "s/^PeriodLength=.*/PeriodLength=300000\r/" Data/quobe.ini
    for difficulty in -1 -5 abc ""; do
        sed -i "s/^Difficulty=.*/Difficulty=$difficulty\r/" Data/quobe.ini
        grep -q "^Difficulty=$difficulty.$" Data/quobe.ini || fail "quobe.ini was not changed"
        sim 0 0 1 1 one.csv
        [ "$(cut -d, -f4 one.csv | sort -u | grep -v difficulty)" = 1 ] ||
            fail "Difficulty=$difficulty: difficulty $(cut -d, -f4 one.csv | sort -u | tr '\n' ' ')"
    done
    ;;
plan-fixes)
    # The data pack's plan fixes change play: the same twenty seeds (or
    # YRRA_PLAN_FIX_MATCHES) with the plans as shipped and as fixed give
    # tables that differ in more than the column naming the plans.
    n="${YRRA_PLAN_FIX_MATCHES:-20}"
    sim 0 homers aways "$n" 7 shipped shipped.csv
    sim 0 homers aways "$n" 7 fixed fixed.csv
    [ "$(matches_in shipped.csv)" = "$n" ] && [ "$(matches_in fixed.csv)" = "$n" ] || fail "the tables are not whole"
    grep -qF "did not apply" err.txt && fail "a plan fix did not apply: $err"
    differing="$(diff <(cut -d, -f1,2,4- shipped.csv) <(cut -d, -f1,2,4- fixed.csv) | grep -c '^>')"
    echo "rows differing but for the plans column: $differing of $((n * 8))"
    [ "$differing" -gt 0 ] || fail "shipped and fixed play the same matches"
    ;;
fix-not-applied)
    # A plan replaced so that the pack's fix no longer finds its lines: the
    # plan runs as shipped, the table is written as ever (its rows say
    # fixed), and the run ends with a status of its own that names the plan.
    ortex="${YRRA_ORTEX:-}"
    [ -x "$ortex" ] || fail "no ortex program (YRRA_ORTEX)"
    plan="$(find Data -ipath '*/plans/defense.pbn' | head -1)"
    [ -n "$plan" ] || fail "the sample has no DEFENSE plan"
    "$ortex" decompile --game Data "$plan" >defense.txt || fail "the DEFENSE plan does not decompile"
    sed -i 's/"Chase"$/"Chasing"/' defense.txt
    grep -q '"Chasing"$' defense.txt || fail "the DEFENSE plan has no Chase behaviour to rename"
    "$ortex" compile --game Data -o "$plan" defense.txt || fail "the replaced DEFENSE plan does not compile"
    sim 5 homers aways 2 7 fix.csv
    grep -qxF "The fixes for plan DEFENSE did not apply, so it runs as shipped." err.txt ||
        fail "standard error does not say the fix did not apply"
    [ "$(tail -n 1 out.txt)" = "completed, but the fixes for plan DEFENSE did not apply: it ran as shipped in the rows that say fixed" ] ||
        fail "the closing line does not name the plan"
    [ "$(matches_in fix.csv)" = 2 ] || fail "the table is not whole"
    [ "$(cut -d, -f3 fix.csv | sed 1d | sort -u)" = fixed ] || fail "the rows do not say fixed"
    # The same installation as shipped runs as its rows say.
    sim 0 homers aways 1 7 shipped shipped.csv
    ;;
bytes)
    # A run writes about the size of its table: three times the matches write
    # about three times the bytes. The kernel counts a process's writes and
    # adds them to its parent's count when the parent reaps it.
    [ -r /proc/self/io ] || { echo "SKIP: no /proc/PID/io"; exit 77; }
    sim 0 0 1 1 one.csv  # the text cache is written once, before the runs measured
    written() {  # count csv
        "${clean_env[@]}" bash -c './torvane_Yrra -sim 0 1 "$1" "$2" >out.txt 2>err.txt
            s=$?; [ "$s" -eq 0 ] || { echo "exit status $s" >&2; exit 1; }
            sed -n "s/^wchar: //p" /proc/$$/io' bytes "$@" || fail "-sim 0 1 $*: $(cat out.txt err.txt)"
    }
    few="$(written 6 few.csv)" || exit 1
    more="$(written 18 more.csv)" || exit 1
    [ "$(matches_in few.csv)" = 6 ] && [ "$(matches_in more.csv)" = 18 ] || fail "the tables are not whole"
    echo "6 matches: $few bytes written for a table of $(stat -c %s few.csv)"
    echo "18 matches: $more bytes written for a table of $(stat -c %s more.csv)"
    [ $((more * 10)) -le $((few * 35)) ] || fail "3x the matches wrote $more bytes against $few"
    # The table itself, the console's lines and little else.
    [ "$more" -le $(($(stat -c %s more.csv) + 16384)) ] || fail "$more bytes written for the table of 18 matches"
    ;;
kill)
    # A SIGKILL at any moment leaves whole matches in the table and no other
    # file beside it. The kernel kills at a write (the table's or a line's)
    # when strace can inject the signal there, else at points in time.
    mkdir "$game/runs"
    killed_run() {  # how: plain DELAY, or inject N
        rm -f "$game/runs"/*
        case "$1" in
        plain)
            run_in_background 1000 "$game/runs/long.csv" "$game/err.txt" 1
            sleep "$2"
            kill -s KILL "$pid"
            wait "$pid"
            rc=$?
            ;;
        inject)
            "${clean_env[@]}" strace -f -qq -o /dev/null -e trace=write,fchmod,rename,renameat,renameat2 \
                -e inject=write,fchmod,rename,renameat,renameat2:signal=KILL:when="$2" \
                ./torvane_Yrra -sim 0 1 1000 "$game/runs/long.csv" >"$game/out.txt" 2>&1
            rc=$?
            ;;
        esac
        [ "$rc" -eq 137 ] || fail "$*: exit status $rc, expected 137 (SIGKILL)"
        # A kill before the table was made (a sanitizer's build writes more
        # before it) leaves no file at all.
        held=0
        if [ -e "$game/runs/long.csv" ]; then
            held="$(matches_in "$game/runs/long.csv")"
            [ "$held" != torn ] || fail "$*: the table is torn"
        fi
        [ -z "$(ls -A "$game/runs" | grep -vx long.csv)" ] ||
            fail "$*: beside the table: $(ls -A "$game/runs" | tr '\n' ' ')"
        # No line for a match that is not in the table.
        [ "$(grep -c "^match " "$game/out.txt")" -le "$held" ] || fail "$*: a line for a match not in the table"
        echo "$*: $held whole matches"
    }
    for delay in 0 0.03 0.06 0.09 0.12; do killed_run plain "$delay"; done
    traced=""
    if "${clean_env[@]}" strace -qq -o /dev/null true 2>/dev/null; then
        traced=1
        for n in 1 2 3 4 5 6 7 8 9; do killed_run inject "$n"; done
    else
        echo "strace cannot trace here: the kills at a write are left out"
    fi
    # Over an earlier run's table of 20 matches, and where the file system
    # cannot make unnamed files (a preloaded stand-in): a kill at the new
    # run's first, second or third write, or at a call that makes, locks or
    # names its table, leaves under the CSV's name the old table whole or a
    # table with its header and whole matches, never an empty file, and an
    # earlier table is replaced only by one with a match in it. A file a kill
    # leaves beside it is a temporary one that holds no more than a header
    # and the first match, and the next run removes it.
    shim="${YRRA_NO_UNNAMED_FILES_LIB:-}"
    [ -f "$shim" ] || fail "no no-unnamed-files library: \"$shim\""
    "${clean_env[@]}" ./torvane_Yrra -sim 0 1 20 5 "$game/old.csv" >"$game/out.txt" 2>"$game/err.txt" ||
        fail "the earlier table was not written: $(cat "$game/err.txt")"
    [ "$(matches_in "$game/old.csv")" = 20 ] || fail "old.csv: $(matches_in "$game/old.csv")"
    killed_at() {  # earlier|none unnamed|named call n
        local table="$1" files="$2" call="$3" n="$4" what="$*"
        rm -f "$game/runs"/*
        [ "$table" = earlier ] && cp "$game/old.csv" "$game/runs/long.csv"
        local preload=()
        [ "$files" = named ] && preload=(-E "LD_PRELOAD=$shim" -E ASAN_OPTIONS=verify_asan_link_order=0)
        "${clean_env[@]}" strace -f -qq -o /dev/null "${preload[@]}" -e trace="$call" \
            -e inject="$call":signal=KILL:when="$n" ./torvane_Yrra -sim 0 1 3 "$game/runs/long.csv" \
            >"$game/out.txt" 2>&1
        rc=$?
        # A call that a run of three matches never makes that often: no kill.
        [ "$rc" -eq 137 ] || [ "$rc" -eq 0 ] || fail "$what: exit status $rc"
        local held=none
        if [ -e "$game/runs/long.csv" ]; then
            [ -s "$game/runs/long.csv" ] || fail "$what: an empty file under the CSV's name"
            if cmp -s "$game/old.csv" "$game/runs/long.csv"; then
                held="the old table"
            else
                held="$(matches_in "$game/runs/long.csv")"
                [ "$held" != torn ] || fail "$what: the table is torn"
                head -n 1 "$game/runs/long.csv" | grep -q '^match,seed,' || fail "$what: no header"
                [ "$table" = earlier ] && [ "$held" = 0 ] && fail "$what: a header alone replaced the earlier table"
                held="$held whole matches"
            fi
        elif [ "$table" = earlier ]; then
            fail "$what: the old table is gone"
        fi
        local left
        left="$(ls -A "$game/runs" | grep -vx long.csv)"
        if [ -n "$left" ]; then
            grep -qvx 'long\.csv\.tmp[0-9]*-[0-9]*' <<<"$left" && fail "$what: beside the table: $left"
            for file in $left; do
                [ ! -s "$game/runs/$file" ] || [ "$(matches_in "$game/runs/$file")" -le 1 ] 2>/dev/null ||
                    fail "$what: $file holds more than a header and a match"
            done
            "${clean_env[@]}" ./torvane_Yrra -sim 0 1 1 "$game/runs/long.csv" >"$game/out.txt" 2>&1 ||
                fail "$what: the next run: $(cat "$game/out.txt")"
            [ -z "$(ls -A "$game/runs" | grep -vx long.csv)" ] || fail "$what: the next run left $left"
            left=" (the next run removed $left)"
        fi
        echo "$what: exit status $rc, $held$left"
    }
    for setting in "earlier unnamed" "none named" "earlier named"; do
        [ -n "$traced" ] || break
        for at in write:1 write:2 write:3 flock:1 flock:2 fchmod:1 linkat:1 link:1 rename:1 renameat2:1; do
            # shellcheck disable=SC2086
            killed_at $setting "${at%:*}" "${at#*:}"
        done
    done
    # The new table takes the old one's permissions, a table where there was
    # none those the umask leaves.
    rm -f "$game/runs"/*
    (umask 027 && "${clean_env[@]}" ./torvane_Yrra -sim 0 1 1 "$game/runs/long.csv" >"$game/out.txt" 2>&1) ||
        fail "umask 027: $(cat "$game/out.txt")"
    [ "$(stat -c %a "$game/runs/long.csv")" = 640 ] || fail "umask 027: mode $(stat -c %a "$game/runs/long.csv")"
    cp "$game/old.csv" "$game/runs/long.csv" && chmod 604 "$game/runs/long.csv"
    "${clean_env[@]}" ./torvane_Yrra -sim 0 1 1 "$game/runs/long.csv" >"$game/out.txt" 2>&1 ||
        fail "over a table of mode 604: $(cat "$game/out.txt")"
    [ "$(stat -c %a "$game/runs/long.csv")" = 604 ] || fail "over mode 604: mode $(stat -c %a "$game/runs/long.csv")"
    [ "$(matches_in "$game/runs/long.csv")" = 1 ] || fail "over mode 604: $(matches_in "$game/runs/long.csv")"
    # A folder the user may not write to, with a table the user may write:
    # the table is replaced in its own file.
    if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
        chmod 755 "$game" "$game/runs" && chmod 666 "$game/runs/long.csv"
        setpriv --reuid=nobody --regid=nogroup --clear-groups -- "${clean_env[@]}" ./torvane_Yrra -sim 0 1 1 2 \
            "$game/runs/long.csv" >"$game/out.txt" 2>&1 || fail "a folder closed to the user: $(cat "$game/out.txt")"
        chmod 700 "$game"
        [ "$(cut -d, -f2 "$game/runs/long.csv" | sort -u | tr '\n' ' ')" = "2 seed " ] ||
            fail "a folder closed to the user: not the new table"
    fi
    ;;
first-match)
    # An earlier table is replaced only by a table with a match in it. Over
    # an earlier table of 20 matches, with periods of 20 minutes (a first
    # match four times as long), a run stopped (SIGTERM) or killed from 0.03
    # to 0.5 s after its first step, with standard output a file or a full
    # pipe, leaves it byte for byte (a stop calls the first match off), or,
    # only when the first match was over by then, a header and whole
    # matches: never a header alone. A run stopped or killed after its first
    # match leaves a header and whole matches.
    sim 0 0 1 20 5 old.csv
    [ "$(matches_in old.csv)" = 20 ] || fail "old.csv: $(matches_in old.csv)"
    sed -i "s/^PeriodLength=.*/PeriodLength=1200000\r/" Data/quobe.ini
    # What a run left in early.csv: the earlier table or whole matches (not
    # none), as its closing line ($closing) says.
    check_left() {  # what
        if cmp -s old.csv early.csv; then
            case "$closing" in
            killed | *"no match was played; the CSV was left as it was"*) ;;
            *) fail "$1: the earlier table is left, but the run said: $closing" ;;
            esac
            echo "$1: the earlier table, byte for byte"
            return
        fi
        [ -s early.csv ] || fail "$1: the earlier table was emptied or removed"
        local held
        held="$(matches_in early.csv)"
        [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "$1: early.csv holds $held matches in place of the earlier table"
        head -n 1 early.csv | grep -q '^match,seed,' || fail "$1: no header"
        case "$closing" in
        killed | *"the CSV holds $held match"*) ;;
        *) fail "$1: early.csv holds $held matches, but the run said: $closing" ;;
        esac
        echo "$1: a header and $held whole matches"
    }
    stopped_early() {  # signal delay file|pipe
        local what="SIG$1 at $2 s, standard output a $3"
        cp old.csv early.csv
        rm -f pid.txt out.txt err.txt
        if [ "$3" = file ]; then
            start_plain "${clean_env[@]}" ./torvane_Yrra -sim 0 1 3 7 early.csv >out.txt 2>err.txt
            holder=$pid
        else
            "${clean_env[@]}" "$here/stuck_pipe.py" stdout "$game/pid.txt" ./torvane_Yrra -sim 0 1 3 7 early.csv \
                2>err.txt &
            holder=$!
            for _ in $(seq 100); do [ -s pid.txt ] && break; sleep 0.01; done
            pid="$(cat pid.txt)"
        fi
        # From the program's first step, when its stop signals are its own.
        first_step_taken "$pid" || fail "$what: it ended first"
        sleep "$2"
        kill -s "$1" "$pid" || fail "$what: the run had ended"
        # A stop after the match under way; a minute is plenty.
        for _ in $(seq $((600 * slow))); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && { kill -s KILL "$pid"; fail "$what: still running a minute later"; }
        wait "$holder"
        rc=$?
        expected=$((128 + $(kill -l "$1")))
        [ "$rc" -eq "$expected" ] || { cat out.txt err.txt; fail "$what: exit status $rc, expected $expected"; }
        closing=killed
        [ "$1" = KILL ] || closing="$(tail -n 1 err.txt)"
        check_left "$what"
        cmp -s old.csv early.csv && ((++kept))
        left="$(temporaries_in "$game")"
        [ -z "$left" ] || [ "$1" = KILL ] || fail "$what: left behind: $left"
    }
    for how in file pipe; do
        for signal in TERM KILL; do
            kept=0
            for delay in 0.03 0.1 0.2 0.3 0.5; do stopped_early "$signal" "$delay" "$how"; done
            # At least the earliest came before the first match.
            [ "$kept" -ge 1 ] || fail "SIG$signal, standard output a $how: no run was stopped before its first match"
        done
    done
    # A second run is refused while the first holds the earlier table, before
    # its first match, and while it holds a table it made where there was none.
    # The first is frozen (SIGSTOP) once it holds its lock, as /proc/locks
    # shows it, so that its first match cannot end meanwhile.
    holds_lock() {  # pid
        awk -v p="$1" '$2 == "FLOCK" && $5 == p { found = 1 } END { exit !found }' /proc/locks
    }
    for table in earlier none; do
        rm -f early.csv
        [ "$table" = earlier ] && cp old.csv early.csv
        "${clean_env[@]}" ./torvane_Yrra -sim 0 1 3 7 early.csv >first.txt 2>first-err.txt &
        pid=$!
        for _ in $(seq $((6000 * slow))); do
            [ -e early.csv ] && holds_lock "$pid" && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.01
        done
        kill -s STOP "$pid" || fail "$table table: the first run ended"
        grep -q "^match 0: " first.txt && fail "$table table: the first run's first match was over: no test"
        sim 1 0 1 2 early.csv
        [ "$out" = "stopped: another run is writing the CSV; no match was played" ] ||
            fail "$table table: the second run was not refused"
        [ "$table" = earlier ] && { cmp -s old.csv early.csv || fail "the earlier table changed before a match"; }
        kill -s KILL "$pid"
        wait "$pid"
        [ "$table" = earlier ] && { cmp -s old.csv early.csv || fail "the earlier table changed by a kill before a match"; }
    done
    # After the first match: a header and whole matches, for a stop and a kill.
    for signal in TERM KILL; do
        cp old.csv early.csv
        run_in_background 100 early.csv "$game/err.txt" 0
        grep -q "^match 0: " out.txt || fail "SIG$signal: no first match"
        stop_background "$signal"
        closing=killed
        [ "$signal" = KILL ] || closing="$(tail -n 1 err.txt)"
        cmp -s old.csv early.csv && fail "SIG$signal after the first match: the earlier table is still there"
        check_left "SIG$signal after the first match"
    done
    ;;
stats)
    # yrra_stats, installed beside the program, on the sample teams' batch of
    # 200 matches run as a job array of four parts, and on the same seeds
    # with the shipped plans: the counts are those of the rows, the report
    # names the settings, the change's interval holds the change computed from
    # the rows, the picture is XML; a row cut short, parts of other settings,
    # a comparison with the sides swapped and a picture over a table are
    # refused with status 2 and the place; a long path is not cut.
    [ -x ./yrra_stats ] || fail "yrra_stats was not installed beside torvane_Yrra"
    # Matches a part: a sanitizer build plays a match in seconds, not milliseconds.
    per="${YRRA_STATS_PER_PART:-50}"
    all=$((4 * per))
    sim 0 0 1 1 one.csv  # the text cache, written once before the parts run side by side
    for plans in fixed shipped; do
        pids=()
        for t in 0 1 2 3; do
            "${clean_env[@]}" ./torvane_Yrra -sim homers aways "$per" $((1 + t * per)) "$plans" "$plans$t.csv" \
                >"$plans$t.txt" 2>&1 &
            pids+=($!)
        done
        for t in 0 1 2 3; do
            wait "${pids[$t]}" || fail "$plans part $t: $(cat "$plans$t.txt")"
        done
    done
    ./yrra_stats fixed?.csv >report.txt 2>err.txt || fail "yrra_stats: $(cat err.txt)"
    cat report.txt
    # Wins, draws and losses from each side's row 0.
    awk -F, 'FNR > 1 && $9 == 0 { m[$6]++; if ($11 > $12) w[$6]++; else if ($11 == $12) d[$6]++; else l[$6]++ }
             END { for (t in m) print t, m[t], w[t] + 0, d[t] + 0, l[t] + 0 }' fixed?.csv | sort >counted.txt
    awk 'NF >= 7 && $(NF - 5) ~ /^[0-9]+$/ && $(NF - 4) ~ /^[0-9]+$/ {
             name = $1; for (i = 2; i <= NF - 6; ++i) name = name " " $i
             print name, $(NF - 5), $(NF - 4), $(NF - 3), $(NF - 2) }' report.txt | sort >reported.txt
    [ "$(wc -l <counted.txt)" = 2 ] || fail "the rows name $(wc -l <counted.txt) teams"
    diff counted.txt reported.txt || fail "the counts differ from the rows'"
    grep -q "^A: fixed0.csv and 3 more: $all matches in 4 files, seeds 1 to $all$" report.txt || fail "not $all matches"
    settings="$(awk -F, 'FNR == 2 { print "plans " $3 ", difficulty " $4 ", period " $5 " ms" }' fixed0.csv)"
    [ "$(sed -n 2p report.txt)" = "  settings: $settings" ] || fail "the settings are not named: $settings"

    ./yrra_stats fixed?.csv --vs shipped?.csv --svg margins.svg >report.txt 2>err.txt || fail "--vs: $(cat err.txt)"
    cat report.txt
    grep -q "^B against A: $all pairs of matches, paired by seed, teams and sides; " report.txt ||
        fail "--vs: not $all pairs"
    # The change of the home margin and the pairs that changed, from the rows.
    by_hand="$(awk -F, 'FNR > 1 && $9 == 0 && $7 == "home" {
                            if (FILENAME ~ /^fixed/) a[$2] = $11 - $12; else b[$2] = $11 - $12
                            if (FILENAME ~ /^fixed/) sa[$2] = $11 "-" $12; else sb[$2] = $11 "-" $12 }
                        END { for (s in a) { d += b[s] - a[s]; n++; if (sa[s] != sb[s]) c++ }
                              printf "%.6f %d %d\n", d / n, n, c }' fixed?.csv shipped?.csv)"
    read -r change pairs changed <<<"$by_hand"
    echo "by hand: change $change over $pairs pairs, $changed changed"
    [ "$pairs" = "$all" ] || fail "the rows hold $pairs seeds"
    grep -q "; $changed of them changed their score$" report.txt || fail "--vs: not $changed changed pairs"
    line="$(grep "^home margin: " report.txt)"
    low="$(sed -n 's/.* interval \([-+0-9.]*\) to .*/\1/p' <<<"$line")"
    high="$(sed -n 's/.* interval [-+0-9.]* to \([-+0-9.]*\) .*/\1/p' <<<"$line")"
    awk -v c="$change" -v l="$low" -v h="$high" 'BEGIN { exit !(l != "" && l - 0.005 <= c && c <= h + 0.005) }' ||
        fail "--vs: the interval \"$low\" to \"$high\" does not hold the change $change"
    python3 -c 'import sys, xml.etree.ElementTree as E
root = E.parse(sys.argv[1]).getroot()
assert root.tag == "{http://www.w3.org/2000/svg}svg", root.tag
assert len(root.findall(".//{http://www.w3.org/2000/svg}rect")) > 3' margins.svg || fail "margins.svg is no SVG picture"

    # A row cut short: status 2 and where, never a number.
    head -c -20 fixed2.csv >cut.csv
    ./yrra_stats fixed0.csv cut.csv >report.txt 2>err.txt
    rc=$?
    cat err.txt
    [ "$rc" = 2 ] || fail "a cut table: exit status $rc, expected 2"
    [ -s report.txt ] && fail "a cut table: a report: $(cat report.txt)"
    grep -qxF "yrra_stats: cut.csv:$(($(wc -l <cut.csv) + 1)): the last row is cut short (the file ends inside it, without its line end)" \
        err.txt || fail "a cut table: the place is not named"

    # Refused, each with status 2, no report and the first line of standard error.
    refused() {  # what first-line yrra_stats-words...
        local what="$1" line="$2"
        shift 2
        ./yrra_stats "$@" >report.txt 2>err.txt
        rc=$?
        cat err.txt
        [ "$rc" = 2 ] || fail "$what: exit status $rc, expected 2"
        [ -s report.txt ] && fail "$what: a report: $(cat report.txt)"
        [ "$(head -n 1 err.txt)" = "$line" ] || fail "$what: not \"$line\""
    }
    shipped="${settings/plans fixed/plans shipped}"
    refused "parts of other settings" \
        "yrra_stats: shipped1.csv:2: played with $shipped; fixed0.csv:2 with $settings: one sample is played with one setting (compare two with --vs)" \
        fixed0.csv shipped1.csv
    "${clean_env[@]}" ./torvane_Yrra -sim aways homers "$per" 1 fixed swapped.csv >swapped.txt 2>&1 ||
        fail "the swapped batch: $(cat swapped.txt)"
    refused "the sides swapped" \
        "yrra_stats: swapped.csv:2: seed 1 is played by home Away Skaters, away Home Rollers here and by home Home Rollers, away Away Skaters at fixed0.csv:2: a pair is one match played twice, the same teams on the same sides" \
        fixed0.csv --vs swapped.csv
    # The picture over a table, however it is named: the table stays as it was.
    cp fixed0.csv kept.csv
    ln fixed0.csv hard.csv
    ln -s fixed0.csv soft.svg
    for svg in fixed0.csv ./fixed0.csv "$PWD/fixed0.csv" hard.csv soft.svg; do
        refused "--svg $svg" "yrra_stats: --svg $svg is the table fixed0.csv: the picture would be written over it" \
            fixed0.csv --vs shipped0.csv --svg "$svg"
        cmp -s kept.csv fixed0.csv || fail "--svg $svg: the table was written over"
    done
    refused "--svg over B" "yrra_stats: --svg shipped0.csv is the table shipped0.csv: the picture would be written over it" \
        fixed0.csv --vs shipped0.csv --svg shipped0.csv
    # A path of some 1,000 characters is printed whole.
    long="$(printf 'd%.0s' {1..200})"
    long="$long/$long/$long/$long/$long"
    mkdir -p "$long"
    cp fixed0.csv "$long/fixed0.csv"
    ./yrra_stats "$long/fixed0.csv" >report.txt 2>err.txt || fail "a long path: $(cat err.txt)"
    [ "$(head -n 1 report.txt)" = "A: $long/fixed0.csv: $per matches in 1 file, seeds 1 to $per" ] ||
        fail "a long path: the first line is $(head -n 1 report.txt | wc -c) bytes: $(head -n 1 report.txt | tail -c 80)"
    ;;
names)
    # A team or player name with a comma or a double quote is one field of the
    # table, in double quotes with its quotes doubled (spaces are underscores
    # in a team file).
    sed -i 's/name = Home_Rollers/name = Home,_"the"_Rollers/' Data/HOMERS.TEM
    sed -i 's/Rika_Tol/Rika_"Quick"_Tol/' Data/AWAYS.TEM
    grep -qF 'Home,_"the"_Rollers' Data/HOMERS.TEM && grep -qF 'Rika_"Quick"_Tol' Data/AWAYS.TEM ||
        fail "the team files were not changed"
    sim 0 0 1 1 one.csv
    grep -qE '^match 0: Home, "the" Rollers [0-9]+, Away Skaters [0-9]+$' <<<"$out" || fail "no match line"
    [ "$(grep -c '^0,1,fixed,1,300000,"Home, ""the"" Rollers",home,' one.csv)" -eq 4 ] || fail "the home rows"
    [ "$(grep -c '^0,1,fixed,1,300000,Away Skaters,away,"Rika ""Quick"" Tol",0,' one.csv)" -eq 1 ] ||
        fail "the quoted player"
    # Read as RFC 4180 fields, every row has the header's 61.
    sed -e 's/"Home, ""the"" Rollers"/Home/' -e 's/"Rika ""Quick"" Tol"/Rika/' one.csv >plain.csv
    grep -q '"' plain.csv && fail "a quote elsewhere: $(grep '"' plain.csv)"
    [ "$(matches_in plain.csv)" = 1 ] || fail "the rows do not have 61 fields"
    ;;
damaged)
    # Damaged files of the installation, each in a fresh copy: the status, a
    # line on standard error that names the file, standard error in UTF-8
    # without control characters, and for every status but 0 the line on
    # standard output that says why (for a fatal error the first cause).
    snapshot
    half() {  # file: its first half only
        truncate -s $(($(stat -c %s "$1") / 2)) "$1"
    }
    noise() {  # file: random bytes of its size
        head -c "$(stat -c %s "$1")" /dev/urandom >"$1.noise" && mv "$1.noise" "$1"
    }
    many_assemblies() {  # the sample's assemblies, then 100,000 more
        awk 'BEGIN { for (i = 0; i < 100000; ++i) printf "\tAA_More%d\t\r\n\t\t\tidle\tstand\t0\t1\t30\t30\t0.2\t0\r\n", i }' \
            >>Data/AnimData/AnimAssm.txt
    }
    many_segments() {  # one more assembly of 100,000 segments, each of its own animation
        awk 'BEGIN { printf "\tAA_Many\t\r\n"
                     for (i = 0; i < 100000; ++i) printf "\t\t\t%s\tglide\t0\t15\t30\t30\t0.2\t0\r\n", i < 6 ? "skate" : "seg" i }' \
            >>Data/AnimData/AnimAssm.txt
    }
    many_triggers() {  # one more assembly of 100,000 triggers
        awk 'BEGIN { printf "\tAA_Many\t\r\n\t\t\tskate\tglide\t0\t15\t30\t30\t0.2\t0\r\n"
                     for (i = 0; i < 100000; ++i) printf "\t\t\t\t0\t1\tkey%d\r\n", i }' >>Data/AnimData/AnimAssm.txt
    }
    damage_rok() {  # one byte of the rok's shaded model: a component record no longer decodes
        printf '\x19' | dd of=Data/Models/MdlShd/ROK.wbm bs=1 seek=859 conv=notrunc 2>/dev/null
    }
    cut_last_word() {  # binary plan: its last word and one of its count gone: it ends inside an instruction
        local n=$(($(od -An -tu4 -N4 "$1") - 1))
        printf "$(printf '\\%03o' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))" |
            dd of="$1" bs=1 conv=notrunc 2>/dev/null
        truncate -s -4 "$1"
    }
    fatal="stopped by a fatal error: "
    problems="completed with problems: "
    data="$game/Data"
    # name | status | damage | a text standard error must hold | the cause
    # the closing line of a fatal error must state, where one is given
    while IFS='|' read -r name code damage expected cause; do
        [ -n "$name" ] || continue
        restore
        eval "$damage" || fail "$name: the damage could not be made"
        sim "$code" 0 1 1 7 one.csv
        [ -z "$expected" ] || grep -qF -- "$expected" <<<"$err" || fail "$name: standard error lacks: $expected"
        iconv -f UTF-8 -t UTF-8 "$game/err.txt" >/dev/null 2>&1 || fail "$name: standard error is not UTF-8"
        # The C1 controls, U+0080 to U+009F: bytes of an 8-bit name are escaped.
        LC_ALL=C grep -q $'\xC2[\x80-\x9F]' "$game/err.txt" "$game/out.txt" && fail "$name: a control character"
        last="$(tail -n 1 "$game/out.txt")"
        case "$code" in
        3) [[ "$last" == "$fatal"* ]] || fail "$name: standard output does not end with the fatal error" ;;
        4) [[ "$last" == "$problems"* ]] || fail "$name: standard output does not end with the problems" ;;
        esac
        [ -z "$cause" ] || [ "$last" = "$fatal$cause" ] || fail "$name: the closing line does not state: $cause"
    done <<TABLE
empty arena|3|: >Data/ARENA1.ENV|the file defines none of the drome, the rok, the goals, the dromers and the cameras! (in "$data/ARENA1.ENV")
random arena|3|noise Data/ARENA1.ENV|the file defines none of the drome, the rok, the goals, the dromers and the cameras! (in "$data/ARENA1.ENV")
empty common.cfg|3|: >Data/common.cfg|the file defines none of the drome, the rok, the goals, the dromers and the cameras! (in "$data/common.cfg")
random common.cfg|3|noise Data/common.cfg|(in "$data/common.cfg")
missing game.cfg|3|rm Data/game.cfg|"$data/game.cfg" is missing.
folder common.cfg|3|rm Data/common.cfg && mkdir Data/common.cfg|"$data/common.cfg" is a folder, not a file.
pipe teams.cat|3|rm Data/teams.cat && mkfifo Data/teams.cat|"$data/teams.cat" is not a regular file.
huge game.cfg|3|rm Data/game.cfg && truncate -s 1G Data/game.cfg|"$data/game.cfg" is larger than
missing teams.cat|3|rm Data/teams.cat|"$data/teams.cat" is missing.
rok radius nan|3|sed -i 's/radius = 1.5/radius = nan/' Data/ARENA1.ENV|radius = nan is out of range; it must be a number above 0 up to 10000! (in "$data/ARENA1.ENV", line
rok radius negative|3|sed -i 's/radius = 1.5/radius = -1.5/' Data/ARENA1.ENV|radius = -1.5 is out of range
rok radius 0|3|sed -i 's/radius = 1.5/radius = 0/' Data/ARENA1.ENV|radius = 0 is out of range
rok friction nan|3|sed -i 's/fric = 0.4/fric = nan/' Data/ARENA1.ENV|fric = nan is out of range; it must be a number from 0 to 10000! (in "$data/ARENA1.ENV", line
rok elasticity negative|3|sed -i 's/elas = 0.5/elas = -1/' Data/ARENA1.ENV|elas = -1 is out of range; it must be a number from 0 to 10000!
rok speed inf|3|sed -i 's/speed = 30/speed = inf/' Data/ARENA1.ENV|speed = inf is out of range; it must be a number from 0 to 10000! (in "$data/ARENA1.ENV", line
team accel negative|3|sed -i '0,/accel = 30/s//accel = -30/' Data/HOMERS.TEM|accel = -30 is out of range; it must be a number from 0 to 10000! (in "$data/HOMERS.TEM", line
team pos nan|3|sed -i '0,/pos = [-0-9.]* [-0-9.]* [-0-9.]*/s//pos = nan nan nan/' Data/HOMERS.TEM|pos = nan is out of range; it must be a number from -10000 to 10000! (in "$data/HOMERS.TEM", line
bubble radius nan|3|sed -i '0,/DromerModelBubble radius = 2/s//DromerModelBubble radius = nan/' Data/AWAYS.TEM|radius = nan is out of range; it must be a number above 0 up to 10000! (in "$data/AWAYS.TEM", line
empty HitAnims.lst|3|: >Data/HitAnims.lst|error: Error reading Animation List file. (in "$data/HitAnims.lst")
random ChkAnims.lst|3|noise Data/ChkAnims.lst|(in "$data/ChkAnims.lst")
empty Custom.pal|3|: >Data/Custom.pal|error: Palette definition file not found or corrupt. (in "$data/Custom.pal")
empty Palette.gif|3|: >Data/Palette.gif|corrupt. (in "$data/Palette.gif")
Custom.pal group past the palette|3|sed -i 's/^128 32\t; group 3/128 2147483647\t; group 3/' Data/Custom.pal|count 2147483647, does not lie within the 256 colours. (in "$data/Custom.pal", line 9)|The palette definition's group 3, first 128 and count 2147483647, does not lie within the 256 colours. (in "$data/Custom.pal", line 9)
half a model|3|for f in \$(find Data/Models -iname DROMER.wbm); do half "\$f"; done|/DROMER.wbm")
empty animation|4|: >Data/AnimData/skate.wba|error: Error reading Animation file header! (in "$data/AnimData/skate.wba")
empty InfoBTxt.LST|4|: >Data/InfoBTxt.LST|error: The HUD message list holds no message. (in "$data/InfoBTxt.LST")
empty gauntlet.cfg|4|: >Data/gauntlet.cfg|error: Gauntlet Error--the file holds no opponent line! (in "$data/gauntlet.cfg")
empty DftKeybd.cfg|4|: >Data/DftKeybd.cfg|error: Configuration file "Data/DftKeybd.cfg" holds no key binding.
empty AnimAssm.txt|4|: >Data/AnimData/AnimAssm.txt|error: The assembly file holds no assembly. (in "$data/AnimData/AnimAssm.txt")
negative sound count|4|sed -i '1s/^16 /-5 /' Data/SndFiles.lst|error: The sound list's header gives no count of sounds from 0 to 32767. (in "$data/SndFiles.lst")
absurd sound count|4|sed -i '1s/^16 /99999999999 /' Data/SndFiles.lst|error: The sound list's header gives no count of sounds from 0 to 32767. (in "$data/SndFiles.lst")
empty SndFiles.lst|4|: >Data/SndFiles.lst|(in "$data/SndFiles.lst")
bad bytes in AnimAssm.txt|3|printf '\\tAA_Bad\\t\\r\\n\\t\\t\\tidle\\tstand\\t\\xff\\xfe\\t1\\t30\\t30\\t0.2\\t0\\r\\n' >>Data/AnimData/AnimAssm.txt|ERROR: in Start Frame field
bad bytes in a material list|3|for f in \$(find Data/Models -iname ARNNIGHT.mat); do sed -i 's/^Cp 32/Cp \\xFE\\x91/' "\$f"; done|Material File Error reading color index for: floor Cp \\xFE\\x91!
100,000 assemblies|4|many_assemblies|assemblies: 99710 of them are left out, from AA_More
8-bit key configuration name|3|printf '\\x91\\xCC\\xFEkeys\\r\\n' >Data/Prefs.txt|error: Configuration file "\\x91\\xCC\\xFEkeys" is missing or cannot be opened. (in "$data/Prefs.txt", line 1)
8-bit animation name|4|sed -i '4s/idle/id\\xC2\\x91e/' Data/AnimData/AnimAssm.txt|error: Animation file $data/AnimData/id\\xC2\\x91e.wba could not be opened!
100,000 segments|4|many_segments|error: Assembly AA_Many has more than 6 segments: 99994 of them are left out, from seg6 on. (in "$data/AnimData/AnimAssm.txt")
100,000 triggers|4|many_triggers|error: Assembly AA_Many has more than 10 triggers: 99990 of them are left out, from key10 on.
damaged rok model|4|damage_rok|error: Model component 0 of 9 is damaged (in "$data/Models/MdlShd/ROK.wbm")
empty rok model|3|: >Data/Models/MdlShd/ROK.wbm|error: Wrong Type in file $data/Models/MdlShd/ROK.wbm. Expected database file
lower-case binary plan|4|mv Data/Plans/Coach.pbn Data/Plans/coach.pbn && : >Data/Plans/coach.pbn|error: Misread binary plan (in "$data/Plans/coach.pbn")
binary plan cut inside an instruction|4|cut_last_word Data/Plans/Coach.pbn|error: ERROR: Binary plan ends inside an instruction (in "$data/Plans/Coach.pbn")
misspelt SetCollisionObject|3|sed -i '12s/SetCollisionObject/SetColli;ionObject/' Data/ARENA1.ENV|error: ERROR: GetColObjPtr: NULL Pointer (in "$data/ARENA1.ENV", line 10)|ERROR: GetColObjPtr: NULL Pointer (in "$data/ARENA1.ENV", line 10)
NUL in teams.cat|2|dd if=/dev/zero of=Data/teams.cat bs=1 seek=16 count=1 conv=notrunc 2>/dev/null|error: Team catalog error: 1 of its 2 entries could not be read! (in "$data/teams.cat", line 2)
empty EnumIDs.H|4|: >Data/EnumIDs.H|error: The header holds no enumeration: the statistics columns are named stat0 to stat48. (in "$data/EnumIDs.H")
one byte of EnumIDs.H|4|truncate -s 1 Data/EnumIDs.H|error: The header holds no enumeration
half of EnumIDs.H|4|half Data/EnumIDs.H|error: Plan symbols could not be read: $data/EnumIDs.H:
missing EnumIDs.H|4|rm Data/EnumIDs.H|error: Plan symbols could not be read: no enumIDs.h in $data/
empty binary plan|4|: >Data/Plans/Coach.pbn|error: Misread binary plan (in "$data/Plans/Coach.pbn")
missing ChkAnims.lst|3|rm Data/ChkAnims.lst|error: Error opening Animation List files. (in "$data/ChkAnims.lst")|Error opening Animation List files. (in "$data/ChkAnims.lst")
missing arena|3|rm Data/ARENA1.ENV|error: "$data/ARENA1.ENV" is missing.|"$data/ARENA1.ENV" is missing. (in "$data/game.cfg", line 2)
bare Environment line|3|sed -i 's/^Environment.*/Environment/' Data/game.cfg|error: Badly formed Game Config file Environment declaration|Badly formed Game Config file Environment declaration Environment! (in "$data/game.cfg", line 2)
TABLE
    # One line for all the assemblies, segments or triggers left out, and for
    # a damaged model however often it is loaded.
    for damage in many_assemblies many_segments many_triggers damage_rok; do
        restore
        $damage
        sim 4 0 1 1 7 one.csv
        [ "$(grep -c "left out\|ROK.wbm" <<<"$err")" -eq 1 ] || fail "$damage: more than one line"
    done
    ;;
shared-csv)
    # A second run given the CSV that a first run is writing is refused before
    # it plays or cuts anything: the first run's table stays whole.
    run_in_background 100000 same.csv "$game/first-err.txt" 0 "$game/first.txt"
    first=$pid
    grep -q "^match 0: " "$game/first.txt" || fail "the first run played no match: $(cat "$game/first.txt")"
    sim 1 1 0 20 100 same.csv
    grep -qxF "error: The CSV file same.csv is being written by another run." <<<"$err" || fail "no error line"
    [ "$out" = "stopped: another run is writing the CSV; no match was played" ] ||
        fail "standard output does not end with the reason"
    kill -0 "$first" 2>/dev/null || fail "the first run ended before the second"
    kill -s TERM "$first"
    wait "$first"
    rc=$?
    cat "$game/first.txt"
    [ "$rc" -eq 143 ] || fail "the first run: exit status $rc, expected 143"
    held="$(matches_in same.csv)"
    [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "same.csv: $held"
    grep -qxE "interrupted by SIGTERM: the CSV holds $held match(es)?" "$game/first.txt" ||
        fail "the first run reported another table than same.csv's $held matches"
    # Every row is the first run's: match i played with seed 1 + i.
    awk -F, 'NR > 1 && $2 != $1 + 1 { exit 1 }' same.csv || fail "same.csv holds rows of the second run"
    # The lock goes with the process that held it.
    sim 0 0 1 1 same.csv
    [ "$(matches_in same.csv)" = 1 ] || fail "same.csv after the first run: $(matches_in same.csv)"
    ;;
lost-output)
    # Results that cannot be printed are lost: the run ends with 1 and says so
    # on standard error.
    lost() {  # full|closed standard-error-line words...
        local how="$1" line="$2"
        shift 2
        if [ "$how" = full ]; then
            "${clean_env[@]}" ./torvane_Yrra -sim "$@" >/dev/full 2>"$game/err.txt"
        else
            "${clean_env[@]}" ./torvane_Yrra -sim "$@" >&- 2>"$game/err.txt"
        fi
        rc=$?
        err="$(cat "$game/err.txt")"
        echo "$err"
        [ "$rc" -eq 1 ] || fail "-sim $*: exit status $rc, expected 1"
        grep -qxF "error: $line" <<<"$err" || fail "-sim $*: no line \"$line\""
    }
    # A full device: the run stops at the first match's line.
    lost full "The results could not be written to standard output (No space left on device); the CSV file full.csv holds 1 match." \
        0 1 5 full.csv
    [ "$(matches_in full.csv)" = 1 ] || fail "full.csv: $(matches_in full.csv)"
    # Closed: nothing is played, and no file the program opens takes the
    # descriptor's place and the lines.
    sums() { find . -type f ! -name err.txt -print0 | sort -z | xargs -0 md5sum; }
    before="$(sums)"
    lost closed "Standard output is closed or cannot be written; no match was played." 0 1 5 closed.csv
    [ -e closed.csv ] && fail "a table was made without standard output"
    [ "$(sums)" = "$before" ] || fail "a file was written in place of standard output"
    # A broken pipe ends as SIGPIPE does; where the caller ignores SIGPIPE, as
    # any other failed write.
    "${clean_env[@]}" env --default-signal=PIPE ./torvane_Yrra -sim 0 1 50 pipe.csv 2>"$game/err.txt" | head -n 1
    rc="${PIPESTATUS[0]}"
    [ "$rc" -eq 141 ] || fail "broken pipe: exit status $rc, expected 141 (SIGPIPE)"
    held="$(matches_in pipe.csv)"
    [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "pipe.csv: $held"
    "${clean_env[@]}" env --ignore-signal=PIPE ./torvane_Yrra -sim 0 1 50 pipe.csv 2>"$game/err.txt" | head -n 1
    rc="${PIPESTATUS[0]}"
    err="$(cat "$game/err.txt")"
    echo "$err"
    [ "$rc" -eq 1 ] || fail "broken pipe, SIGPIPE ignored: exit status $rc, expected 1"
    held="$(matches_in pipe.csv)"
    grep -qxE "error: The results could not be written to standard output \(Broken pipe\); the CSV file pipe.csv holds $held match(es)?\." \
        <<<"$err" || fail "broken pipe, SIGPIPE ignored: no line for the $held matches of pipe.csv"
    # A CSV that is standard output or standard error would mix the table into
    # the log: a usage error, before anything is written.
    while IFS='|' read -r target stream; do
        ln -sfn "$target" link.csv
        sim 2 0 1 1 link.csv
        grep -qxF "error: -sim: the CSV \"link.csv\" is the same file as $stream" <<<"$err" ||
            fail "$target: the link is not named"
        [ "$(tail -n 1 <<<"$out")" = "stopped: 1 usage error in the command line, named on standard error; no match was played" ] ||
            fail "$target: standard output does not end with why"
        grep -q "^match " <<<"$out" && fail "$target: a match was played"
    done <<'LINKS'
/dev/stdout|standard output
/dev/stderr|standard error
LINKS
    ;;
file-limit)
    # A file-size limit, as batch schedulers and shells set, fails the write
    # that crosses it as a full disk does, instead of the kernel's SIGXFSZ
    # ending the run between the short write and its cut-back. Standard output
    # and error go through pipes, which no limit stops; the signal acts as the
    # kernel's default, whatever this script was started with.
    limited() {  # expected-status blocks-of-1024-bytes words...
        local code="$1" blocks="$2"
        shift 2
        err="$( ("${clean_env[@]}" env --default-signal=XFSZ bash -c 'ulimit -f "$1" && shift && exec "$@"' limit \
            "$blocks" ./torvane_Yrra -sim "$@" | cat >"$game/out.txt"
            echo "${PIPESTATUS[0]}" >"$game/rc.txt") 2>&1)"
        rc="$(cat "$game/rc.txt")" out="$(cat "$game/out.txt")"
        printf '%s\n' "$out" "--- standard error:" "$err"
        [ "$rc" -eq "$code" ] || fail "ulimit -f $blocks, -sim $*: exit status $rc, expected $code"
    }
    # A first start with no room for the text cache: a fatal error, and
    # neither the cache nor its temporary file is left.
    cannot="Torvane Yrra cannot write its text cache torvane_Yrra_strings.txt beside TORVEX.EXE: File too large. Let it write to the game folder (or free some space) and start it again."
    limited 3 0 0 1 20 7 f.csv
    grep -qxF "error: $cannot" <<<"$err" || fail "first start: no error line"
    [ "$out" = "stopped by a fatal error: $cannot" ] || fail "first start: $out"
    left="$(ls -A | grep -F torvane_Yrra_strings)"
    [ -z "$left" ] || fail "first start: left beside the program: $left"
    [ -e f.csv ] && fail "first start: a table was made"
    # Room for the header and a few matches (this run also writes the text
    # cache, which is smaller).
    limited 1 8 0 1 20 7 f.csv
    grep -qxF "error: The CSV file f.csv could not be written." <<<"$err" || fail "no error line"
    held="$(matches_in f.csv)"
    [ "$held" != torn ] && [ "$held" -ge 1 ] && [ "$held" -lt 20 ] || fail "f.csv: $held"
    [ "$(stat -c %s f.csv)" -le 8192 ] || fail "f.csv is larger than the limit"
    [ "$(grep -c "^match " <<<"$out")" -eq "$held" ] || fail "a line for a match not in f.csv"
    grep -qE "^$held of 20 matches, " <<<"$out" || fail "the summary does not count the $held matches in the file"
    [ "$(tail -n 1 <<<"$out")" = "stopped: the CSV could not be written; it holds $held matches" ] ||
        fail "standard output does not end with why"
    # No room for the header: no file is left that would pass for a table.
    rm -f f.csv
    limited 1 0 0 1 20 7 f.csv
    grep -qxF "error: The CSV file f.csv cannot be created (File too large)." <<<"$err" || fail "no room: no error line"
    [ "$out" = "stopped: the CSV could not be created; no match was played" ] || fail "no room: $out"
    [ -e f.csv ] && fail "no room: an empty table was left"
    # The same through a link whose target does not exist.
    ln -s made.csv f.csv
    limited 1 0 0 1 20 7 f.csv
    grep -qxF "error: The CSV file f.csv cannot be created (File too large)." <<<"$err" ||
        fail "link, no room: no error line"
    [ -e made.csv ] && fail "link, no room: an empty table was left at the link's target"
    rm -f f.csv
    ;;
late-failure)
    # Storage that takes every write and fails the table only at fsync or
    # close, as a nearly full disk, NFS or a quota may (a preloaded stand-in):
    # the run ends with 1 and says the table may be incomplete, whether it
    # played all its matches or a stop signal ended it.
    shim="${YRRA_FAILING_STORAGE:-}"
    [ -f "$shim" ] || fail "no failing-storage library: \"$shim\""
    # Job control, so that the background run does not start with SIGINT ignored.
    set -m
    plain=("${clean_env[@]}")
    while IFS='|' read -r end call error text; do
        # A sanitizer's runtime would want to be loaded before the library.
        clean_env=("${plain[@]}" "LD_PRELOAD=$shim" ASAN_OPTIONS=verify_asan_link_order=0
            "YRRA_FAIL_CALL=$call" "YRRA_FAIL_ERROR=$error")
        rm -f late.csv
        if [ "$end" = end ]; then
            sim 1 0 1 2 late.csv
            count=2 closing="stopped: "
        else
            run_in_background 100000 late.csv "$game/err.txt" 0
            grep -q "^match 0: " "$game/out.txt" || fail "SIG$end: no first match"
            stop_background "$end"
            out="$(cat "$game/out.txt")" err="$(cat "$game/err.txt")"
            printf '%s\n' "$out" "--- standard error:" "$err"
            [ "$rc" -eq 1 ] || fail "SIG$end, $call $error: exit status $rc, expected 1"
            count=100000 closing="stopped: interrupted by SIG$end, and "
        fi
        grep -qxF "error: The CSV file late.csv could not be written to its storage ($text); the table may be incomplete." \
            <<<"$err" || fail "$end, $call $error: no error line"
        [ "$(tail -n 1 <<<"$out")" = "${closing}the CSV could not be written to its storage; it may be incomplete" ] ||
            fail "$end, $call $error: standard output does not end with why"
        held="$(matches_in late.csv)"
        [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "$end, $call $error: late.csv: $held"
        grep -qE "^$held of $count matches, " <<<"$out" || fail "$end, $call $error: no summary of $held matches"
    done <<'ENDS'
end|fsync|EIO|Input/output error
end|close|ENOSPC|No space left on device
TERM|fsync|ENOSPC|No space left on device
INT|close|EIO|Input/output error
HUP|fsync|EIO|Input/output error
ENDS
    clean_env=("${plain[@]}")
    ;;
late-disk)
    # Real storage that fails late: ext4 on a loop device whose image lies on
    # a full small tmpfs takes the table into its cache, and only the run's
    # fsync finds that the device cannot hold it. Needs root, mkfs.ext4 and a
    # free loop device.
    skip() {
        echo "SKIP: $*"
        exit 77
    }
    [ "$(id -u)" -eq 0 ] || skip "not root: no loop device can be set up"
    command -v mkfs.ext4 >/dev/null && command -v losetup >/dev/null || skip "no mkfs.ext4 or losetup"
    back="$game/back" disk="$game/disk" loop=""
    mkdir "$back" "$disk"
    unmount() {
        mountpoint -q "$disk" && umount "$disk"
        [ -z "$loop" ] || losetup -d "$loop"
        mountpoint -q "$back" && umount "$back"
        rm -rf "$keep"
    }
    mount -t tmpfs -o size=3m yrra-late-back "$back" 2>/dev/null || skip "cannot mount a tmpfs"
    trap unmount EXIT
    truncate -s 8M "$back/image" && mkfs.ext4 -q -F "$back/image" || fail "mkfs.ext4 failed"
    loop="$(losetup -f --show "$back/image" 2>/dev/null)" || skip "no free loop device"
    # No journal commit of its own before the run's fsync.
    mount -o errors=continue,commit=300 "$loop" "$disk" 2>/dev/null || skip "cannot mount $loop"
    cat /dev/zero >"$back/filler" 2>/dev/null
    sim 1 0 1 2 "$disk/late.csv"
    grep -qxE "error: The CSV file $disk/late.csv could not be written to its storage \(.+\); the table may be incomplete\." \
        <<<"$err" || fail "no error line"
    [ "$(tail -n 1 <<<"$out")" = "stopped: the CSV could not be written to its storage; it may be incomplete" ] ||
        fail "standard output does not end with why"
    grep -qE "^2 of 2 matches, " <<<"$out" || fail "no summary"
    ;;
enum-header)
    # A header cut before its StatID enumeration still holds enumerations, but
    # the columns would quietly take their numbered names: named, as an empty
    # header is.
    snapshot
    at="$(grep -n "^enum StatID" Data/EnumIDs.H | cut -d: -f1)"
    [ -n "$at" ] || fail "the sample's header has no StatID"
    head -n $((at - 1)) Data/EnumIDs.H >cut.h && mv cut.h Data/EnumIDs.H
    grep -q "^enum " Data/EnumIDs.H || fail "no enumeration is left before StatID"
    sim 4 0 1 1 7 one.csv
    grep -qxF "error: The header holds no StatID enumeration: the statistics columns are named stat0 to stat48. (in \"$game/Data/EnumIDs.H\")" \
        <<<"$err" || fail "the header is not named"
    [ "$(tail -n 1 <<<"$out")" = "completed with problems: 0 matches dropped as stalled, 1 message on standard error" ] ||
        fail "standard output does not end with the problems"
    head -n 1 one.csv | grep -q ',opponent_score,stat0,stat1,.*,stat48$' || fail "the columns: $(head -n 1 one.csv)"
    [ "$(matches_in one.csv)" = 1 ] || fail "one.csv: $(matches_in one.csv)"
    # A header of 5 MB, whole and valid, which the plan symbols' readers take:
    # the columns are named from it as from the small one.
    restore
    python3 "$here/hostile_loads.py" enums Data/EnumIDs.H 60000 || fail "no large header"
    [ "$(stat -c %s Data/EnumIDs.H)" -gt $((4 << 20)) ] || fail "the header is not past 4 MiB"
    sim 0 0 1 1 7 one.csv
    head -n 1 one.csv | grep -q ',stat0,' && fail "the columns of a 5 MB header: $(head -n 1 one.csv)"
    [ "$(matches_in one.csv)" = 1 ] || fail "one.csv: $(matches_in one.csv)"
    # A header of 7 MB whose 300,000 more lines are declarations between its
    # enumerations: a stop signal while it is parsed, between two records,
    # ends the run within 2 s with the signal's status.
    restore
    python3 "$here/hostile_loads.py" typedefs Data/EnumIDs.H 300000 || fail "no header of declarations"
    bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    for signal in TERM INT HUP; do
        for delay in 0.09 0.12 0.2 0.3; do
            echo "a table of an earlier run" >early.csv
            start_plain "${clean_env[@]}" ./torvane_Yrra -sim 0 1 100000 early.csv >out.txt 2>err.txt
            holder=$pid
            first_step_taken "$pid" || fail "SIG$signal at $delay s: the run did not start"
            sleep "$delay"
            what="SIG$signal at $delay s"
            stop_stuck "$signal" "$bound"
            expected=$((128 + $(kill -l "$signal")))
            [ "$rc" -eq "$expected" ] || { cat out.txt err.txt; fail "$what: exit status $rc, expected $expected"; }
            case "$last" in
            "interrupted by SIG$signal: no match was played; the CSV was left as it was")
                [ "$(cat early.csv)" = "a table of an earlier run" ] || fail "$what: the CSV was touched" ;;
            "interrupted by SIG$signal: the CSV holds "*)
                [ "$(matches_in early.csv)" != torn ] || fail "$what: the CSV is torn" ;;
            *) fail "$what: standard error does not end with the stop" ;;
            esac
        done
    done
    ;;
stop-in-loads)
    # Files inside their loaders' bounds that take the start-up long to read:
    # SIGTERM 2 s after the run starts ends it within 2 s with 143, nothing
    # said about the load it called off and the CSV as it was (or holding
    # whole matches, where the loads were quick enough for the run to begin).
    # Periods of a second keep a match under way short.
    bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    sed -i "s/^PeriodLength=.*/PeriodLength=1000\r/" Data/quobe.ini
    snapshot
    local_cases=("sounds 16000000" "enums 130000")
    # The sanitizers' checks make the enum header's symbol tables cost minutes
    # once read; the players' build is where that case is measured.
    [ -n "${YRRA_SANITIZED:-}" ] && local_cases=("sounds 16000000")
    for what in "${local_cases[@]}"; do
        restore
        case "${what%% *}" in
        sounds) python3 "$here/hostile_loads.py" sounds Data/SndFiles.lst "${what#* }" ;;
        enums) python3 "$here/hostile_loads.py" enums Data/EnumIDs.H "${what#* }" ;;
        esac || fail "$what: no hostile file"
        echo "a table of an earlier run" >early.csv
        start_plain "${clean_env[@]}" ./torvane_Yrra -sim 0 1 100000 early.csv >out.txt 2>err.txt
        holder=$pid
        first_step_taken "$pid" || fail "$what: the run did not start"
        sleep 2
        stop_stuck TERM "$bound"
        [ "$rc" -eq 143 ] || { cat out.txt err.txt; fail "$what: exit status $rc, expected 143"; }
        case "$last" in
        "interrupted by SIGTERM: no match was played; the CSV was left as it was")
            [ "$(cat early.csv)" = "a table of an earlier run" ] || fail "$what: the CSV was touched" ;;
        "interrupted by SIGTERM: the CSV holds "*)
            [ "$(matches_in early.csv)" != torn ] || fail "$what: the CSV is torn" ;;
        *) fail "$what: standard error does not end with the stop" ;;
        esac
        grep -q "^error: " err.txt && { cat err.txt; fail "$what: a message about a called-off load"; }
        left="$(temporaries_in "$game")"
        [ -z "$left" ] || fail "$what: left behind: $left"
    done
    ;;
stuck-output)
    # Standard output on a full pipe whose reader never reads (a pipeline
    # whose reader hangs): a stop signal ends the run within 2 s with its
    # status, the table holds whole matches, and standard error's last line
    # says how many lines of standard output were not written.
    bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    for signal in TERM INT HUP; do
        rm -f stall.csv pid.txt
        "${clean_env[@]}" "$here/stuck_pipe.py" stdout "$game/pid.txt" ./torvane_Yrra -sim 0 1 4 7 stall.csv \
            2>"$game/err.txt" &
        holder=$!
        # The first match is in the table and its line is waiting on the pipe.
        for _ in $(seq $((600 * slow))); do
            [ -s pid.txt ] && [ "$(matches_in stall.csv 2>/dev/null)" = 1 ] && break
            kill -0 "$holder" 2>/dev/null || break
            sleep 0.1
        done
        sleep 0.5
        pid="$(cat pid.txt 2>/dev/null)"
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || { cat err.txt; fail "SIG$signal: the run was not held by the pipe"; }
        what="SIG$signal"
        stop_stuck "$signal" "$bound"
        err="$(cat err.txt)"
        printf '%s\n' "SIG$signal: exit status $rc within $tenths tenths of a second" "--- standard error:" "$err"
        expected=$((128 + $(kill -l "$signal")))
        [ "$rc" -eq "$expected" ] || fail "SIG$signal: exit status $rc, expected $expected"
        held="$(matches_in stall.csv)"
        [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "SIG$signal: stall.csv: $held"
        # The match's line, the summary, the CSV's path and the closing line.
        [ "$(tail -n 1 <<<"$err")" = "interrupted by SIG$signal: the CSV holds $held match$([ "$held" = 1 ] || echo es); 4 lines of standard output were not written" ] ||
            fail "SIG$signal: standard error does not end with what was not written"
    done
    ;;
stop-at-lock)
    # A stop that comes after the run's first look, while it opens and locks
    # the CSV (a preloaded stand-in raises it in the lock's call): an old
    # table stays byte for byte as it was, a new one is not left behind.
    shim="${YRRA_STOP_AT_LOCK_LIB:-}"
    [ -f "$shim" ] || fail "no stop-at-lock library: \"$shim\""
    plain=("${clean_env[@]}")
    printf 'match,seed\r\n0,"old ""table"""\n\0\377' >old.bytes
    for signal in TERM INT HUP; do
        for table in old new link; do
            rm -f locked.csv made.csv
            [ "$table" = old ] && cp old.bytes locked.csv
            # A link whose target does not exist: the target would be the run's own.
            [ "$table" = link ] && ln -s made.csv locked.csv
            clean_env=("${plain[@]}" "LD_PRELOAD=$shim" ASAN_OPTIONS=verify_asan_link_order=0
                "YRRA_STOP_AT_LOCK=$signal")
            sim $((128 + $(kill -l "$signal"))) 0 1 4 7 locked.csv
            [ "$out" = "interrupted by SIG$signal: no match was played; the CSV was left as it was" ] ||
                fail "SIG$signal, $table table: standard output does not say the CSV was left"
            if [ "$table" = old ]; then
                cmp old.bytes locked.csv || fail "SIG$signal: the old table was changed"
            else
                [ ! -e locked.csv ] || fail "SIG$signal: a table was left where there was none"
            fi
            [ ! -e made.csv ] || fail "SIG$signal: the link's target was left behind"
        done
    done
    clean_env=("${plain[@]}")
    ;;
stuck-streams)
    # Standard output (or output and error) on a stream that has stopped
    # taking bytes: a full pipe, a full socket, a terminal whose reader took
    # its last bytes with less room left than the next line needs. A stop
    # signal in a match ends the run after the match under way with its
    # status, the table holds whole matches, and a standard error of its own
    # ends with the closing line and how many lines of standard output were
    # lost. The CSV's path is long, so that the line naming it needs more than
    # that room. The match under way takes longer the more loaded the machine
    # (2 s at load 44): what is counted is that no match after it was played;
    # the bound on the time only tells a stop that hangs.
    bound="${YRRA_TERM_BOUND_TENTHS:-100}"
    deep="$game"
    for _ in $(seq 14); do deep="$deep/$(printf 'long%.0s' $(seq 60))"; done
    mkdir -p "$deep"
    held_line='the CSV holds [0-9]+ match(es)?'
    lost_line='[0-9]+ lines? of standard output (was|were) not written'
    # Starts the run on a stream of that kind (its pid in pid, the holder's in
    # holder) and waits until the run has shown SHOWN: a CSV with a match, or
    # a line on standard error.
    start_stuck() {  # kind streams shown words...
        local kind="$1" streams="$2" shown="$3"
        shift 3
        rm -f pid.txt
        "${clean_env[@]}" "$here/stuck_stream.py" "$kind" "$streams" "$game/pid.txt" ./torvane_Yrra -sim "$@" \
            2>"$game/err.txt" &
        holder=$!
        for _ in $(seq $((600 * slow))); do
            if [ -s pid.txt ]; then
                case "$shown" in
                csv) [ "$(matches_in "$deep/stall.csv" 2>/dev/null)" != torn ] &&
                    [ "$(matches_in "$deep/stall.csv" 2>/dev/null)" -ge 1 ] 2>/dev/null && break ;;
                *) grep -qF "$shown" err.txt && break ;;
                esac
            fi
            kill -0 "$holder" 2>/dev/null || break
            sleep 0.1
        done
        pid="$(cat pid.txt 2>/dev/null)"
        [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || { cat err.txt; fail "$kind: the run ended on its own"; }
    }
    for kind in terminal socket pipe; do
        for streams in stdout both; do
            for signal in TERM INT HUP; do
                what="$kind ($streams), SIG$signal"
                rm -f "$deep/stall.csv"
                start_stuck "$kind" "$streams" csv 0 1 1000 7 "$deep/stall.csv"
                sleep 0.5
                # The match under way, and one that ended as the signal was
                # on its way.
                before="$(matches_in "$deep/stall.csv")"
                [ "$before" = torn ] && before="$(matches_in "$deep/stall.csv")"
                stop_stuck "$signal" "$bound"
                [ "$rc" -eq $((128 + $(kill -l "$signal"))) ] ||
                    fail "$what: exit status $rc, expected $((128 + $(kill -l "$signal")))"
                held="$(matches_in "$deep/stall.csv")"
                [ "$held" != torn ] && [ "$held" -ge 1 ] ||
                    fail "$what: stall.csv holds $held matches, expected whole matches, at least 1"
                [ "$before" = torn ] || [ "$held" -le $((before + 2)) ] ||
                    fail "$what: stall.csv holds $held matches, $before before the stop; expected at most $((before + 2))"
                [ "$streams" = both ] && continue
                # The terminal's room may have taken every line before the
                # stop; the full pipe and socket take none.
                lost="; $lost_line"
                [ "$kind" = terminal ] && lost="(; $lost_line)?"
                grep -qxE "interrupted by SIG$signal: $held_line$lost" <<<"$last" ||
                    fail "$what: standard error does not end with the closing line and the lines lost"
            done
        done
    done
    # Stopped before the table, and after a usage or a fatal error, each with
    # its line waiting on a full pipe.
    snapshot
    echo "a table of an earlier run" >"$deep/stall.csv"
    what="before the table"
    rm -f pid.txt
    start_plain "${clean_env[@]}" "$here/stuck_stream.py" pipe stdout "$game/pid.txt" \
        ./torvane_Yrra -sim 0 1 1000 7 "$deep/stall.csv" 2>"$game/err.txt"
    holder=$pid
    for _ in $(seq $((3000 * slow))); do [ -s pid.txt ] && break; sleep 0.01; done
    pid="$(cat pid.txt)"
    first_step_taken "$pid" || fail "$what: the run did not start"
    stop_stuck TERM "$bound"
    [ "$rc" -eq 143 ] || fail "$what: exit status $rc"
    grep -qxE "interrupted by SIGTERM: (no match was played; the CSV was left as it was|$held_line); $lost_line" \
        <<<"$last" || fail "$what: standard error does not end with the closing line and the lines lost"
    what="usage error"
    start_stuck pipe stdout 'unknown team "Reds"' Reds AWAYS 3
    stop_stuck TERM "$bound"
    [ "$rc" -eq 2 ] || fail "$what: exit status $rc"
    [ "$last" = "stopped: 1 usage error in the command line, named on standard error; no match was played; interrupted by SIGTERM; 5 lines of standard output were not written" ] ||
        fail "$what: standard error does not end with how the run ended and the lines lost"
    what="fatal error"
    truncate -s 100 Yrra_data.pak
    start_stuck pipe stdout "Yrra_data.pak is damaged" 0 1 3
    stop_stuck TERM "$bound"
    restore
    [ "$rc" -eq 3 ] || fail "$what: exit status $rc"
    [ "$last" = "stopped by a fatal error: Torvane Yrra cannot read its data pack: Yrra_data.pak is damaged; interrupted by SIGTERM; 1 line of standard output was not written" ] ||
        fail "$what: standard error does not end with how the run ended and the lines lost"
    ;;
hangup)
    # The run leads the session of a terminal that closes (a terminal window
    # or ssh session that goes): the kernel's SIGHUP comes first, then the
    # writes to the terminal fail. The run ends with 129 after the match under
    # way and standard error names the hang-up.
    rm -f hup.csv pid.txt
    "${clean_env[@]}" "$here/stuck_stream.py" hangup stdout "$game/pid.txt" ./torvane_Yrra -sim 0 1 1000 7 hup.csv \
        2>"$game/err.txt" &
    holder=$!
    for _ in $(seq $((600 * slow))); do
        held="$(matches_in hup.csv 2>/dev/null)"
        [ -s pid.txt ] && [ "$held" != torn ] && [ "${held:-0}" -ge 1 ] 2>/dev/null && break
        kill -0 "$holder" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$holder" 2>/dev/null || { cat err.txt; fail "the run ended on its own"; }
    kill -s USR1 "$holder"
    for _ in $(seq $((600 * slow))); do
        kill -0 "$holder" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$holder" 2>/dev/null && { kill -s KILL "$(cat pid.txt)"; fail "still running a minute after the hang-up"; }
    wait "$holder"
    rc=$?
    cat err.txt
    [ "$rc" -eq 129 ] || fail "exit status $rc, expected 129"
    held="$(matches_in hup.csv)"
    [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "hup.csv: $held"
    grep -qxE "interrupted by SIGHUP: the CSV holds $held match(es)?(; [0-9]+ lines? of standard output (was|were) not written)?" \
        <<<"$(tail -n 1 err.txt)" || fail "standard error does not end by naming the hang-up"
    ;;
stop-pipeline)
    # Ctrl+C, a hang-up or a TERM to the process group of a run piped into
    # tee: tee ends at once, and the run, already asked to stop, finds the
    # pipe broken. It ends with the stop's status and its closing line all
    # the same, the table whole.
    for signal in INT HUP TERM; do
        rm -f piped.csv tee.txt
        "${clean_env[@]}" "$here/stop_streams.py" "pipeline-$signal" "$game/tee.txt" \
            ./torvane_Yrra -sim 0 1 100000 7 piped.csv 2>"$game/err.txt"
        rc=$?
        last="$(tail -n 1 err.txt)"
        echo "SIG$signal: exit status $rc; standard error ends: $last"
        [ "$rc" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal: exit status $rc"
        grep -qE "^interrupted by SIG$signal: the CSV holds [0-9]+ match" <<<"$last" ||
            fail "SIG$signal: standard error does not end with the closing line"
        held="$(matches_in piped.csv)"
        [ "$held" != torn ] && [ "$held" -ge 1 ] || fail "SIG$signal: piped.csv: $held"
        # The pipe the stop closed is no error: the closing line counts the
        # lines it did not take.
        grep -F "Broken pipe" err.txt && fail "SIG$signal: the pipe the stop closed is reported"
        grep -q "^error: " err.txt && fail "SIG$signal: an error line"
    done
    ;;
stop-terminals)
    # Standard output a terminal's master side: the lines reach its other
    # side. Standard output /dev/tty opened on another terminal: the lines
    # reach that terminal, not the program's own.
    lines_of() { tr -d '\r' <"$1" | grep -cE "^match [01]: Home Rollers [0-9]+, Away Skaters [0-9]+$"; }
    "${clean_env[@]}" "$here/stop_streams.py" master "$game/term.txt" ./torvane_Yrra -sim 0 1 2 7 master.csv \
        2>"$game/err.txt"
    rc=$?
    cat err.txt
    [ "$rc" -eq 0 ] || fail "master side: exit status $rc, expected 0"
    [ "$(lines_of term.txt)" -eq 2 ] ||
        fail "master side: the other side read $(lines_of term.txt) match lines, expected 2: $(cat term.txt)"
    "${clean_env[@]}" "$here/stop_streams.py" other-tty "$game/term.txt" ./torvane_Yrra -sim 0 1 2 7 other.csv \
        2>"$game/err.txt"
    rc=$?
    cat err.txt
    [ "$rc" -eq 0 ] || fail "another terminal: exit status $rc, expected 0"
    [ "$(lines_of term.txt)" -eq 2 ] ||
        fail "another terminal: it read $(lines_of term.txt) match lines, expected 2: $(cat term.txt)"
    [ ! -s term.txt.own ] ||
        fail "another terminal: the program's own terminal read $(cat term.txt.own), expected nothing"
    # A background run on a terminal that stops the writes of background jobs
    # stops at its first line; one `kill %1` ends it within 2 s.
    bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    "${clean_env[@]}" "$here/stop_streams.py" tostop "$game/tenths.txt" ./torvane_Yrra -sim 0 1 1000 7 tostop.csv \
        2>"$game/err.txt"
    rc=$?
    cat err.txt
    echo "background under tostop: exit status $rc, $(cat tenths.txt) tenths of a second after the kill"
    [ "$rc" -eq 143 ] || fail "background under tostop: exit status $rc, expected 143"
    [ "$(cat tenths.txt)" -le "$bound" ] ||
        fail "background under tostop: ended $(cat tenths.txt) tenths of a second after the kill, expected at most $bound"
    held="$(matches_in tostop.csv)"
    [ "$held" != torn ] && [ "$held" -ge 1 ] ||
        fail "background under tostop: tostop.csv holds $held matches, expected whole matches, at least 1"
    ;;
stop-closed-output)
    # Standard output closed and a stop as soon as the handlers are in place:
    # standard error's closing line names the stop. A stop heard during the
    # start-up's loads comes before the closed output is found and keeps its
    # own status; a closed output found first keeps 1.
    for signal in TERM INT HUP; do
        start_plain "${clean_env[@]}" ./torvane_Yrra -sim 0 1 3 7 closed.csv >&- 2>"$game/err.txt"
        signal_early "$signal" 0 || fail "SIG$signal: the run did not start"
        wait "$pid"
        rc=$?
        last="$(tail -n 1 err.txt)"
        echo "SIG$signal: exit status $rc; standard error ends: $last"
        case "$rc:$last" in
        "1:error: Standard output is closed or cannot be written; no match was played; interrupted by SIG$signal") ;;
        "$((128 + $(kill -l "$signal"))):interrupted by SIG$signal: no match was played; the CSV was left as it was"*) ;;
        *) fail "SIG$signal: exit status $rc, and standard error does not end by naming the stop" ;;
        esac
        [ ! -e closed.csv ] || fail "SIG$signal: a CSV was made"
    done
    ;;
stop-writes)
    # The writes after a stop in a match: the match's row and line, one write
    # of the summary and closing line to standard output, one closing line to
    # standard error; a slow stream holds the end for each of them.
    if ! "${clean_env[@]}" strace -qq -o /dev/null true 2>/dev/null; then
        echo "strace cannot trace here: skipped"
        exit 77
    fi
    rm -f writes.csv
    # The leak check's list of matched suppressions would be one more write.
    "${clean_env[@]}" ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS:print_suppressions=0"} \
        strace -f -qq -o "$game/trace.txt" -e trace=write -e signal=TERM \
        ./torvane_Yrra -sim 0 1 1000 7 writes.csv >"$game/out.txt" 2>"$game/err.txt" &
    holder=$!
    for _ in $(seq 600); do
        grep -q "^match 0: " out.txt && break
        sleep 0.1
    done
    read -r pid _ <"/proc/$holder/task/$holder/children"
    kill -s TERM "$pid"
    wait "$holder"
    after="$(sed -n '/--- SIGTERM/,$p' trace.txt)"
    echo "$after" | cut -c 1-200
    to_out="$(grep -c " write(1, " <<<"$after")"
    to_err="$(grep -c " write(2, " <<<"$after")"
    [ "$to_out" -le 2 ] || fail "$to_out writes to standard output after the stop"
    [ "$to_err" -le 1 ] || fail "$to_err writes to standard error after the stop"
    grep -qE "^interrupted by SIGTERM: the CSV holds [0-9]+ match" <<<"$(tail -n 1 err.txt)" ||
        fail "standard error does not end with the closing line"
    ;;
removed-csv)
    # The CSV removed from under a run between its open and its lock (another
    # run that made it was stopped and removed it): the run makes it again
    # or refuses, never writes its table into a file without a name. The
    # lock is held back by strace.
    if ! "${clean_env[@]}" strace -qq -o /dev/null true 2>/dev/null; then
        echo "strace cannot trace here: skipped"
        exit 77
    fi
    echo "a table of a run that is stopping" >raced.csv
    "${clean_env[@]}" strace -qq -o /dev/null -e trace=flock -e inject=flock:delay_enter=3000000 \
        ./torvane_Yrra -sim 0 1 3 7 "$game/raced.csv" >"$game/out.txt" 2>"$game/err.txt" &
    holder=$!
    opened=""
    for _ in $(seq 600); do
        pid=""
        read -r pid _ 2>/dev/null <"/proc/$holder/task/$holder/children"
        for fd in /proc/${pid:-none}/fd/*; do
            [ "$(readlink "$fd" 2>/dev/null)" = "$game/raced.csv" ] && opened=1
        done
        [ -n "$opened" ] && break
        kill -0 "$holder" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$opened" ] || { cat err.txt; fail "the run never opened the CSV"; }
    rm raced.csv
    wait "$holder"
    rc=$?
    cat out.txt err.txt
    case "$rc" in
    0) [ "$(matches_in raced.csv 2>/dev/null)" = 3 ] || fail "exit status 0 without the table under its name" ;;
    1) [ ! -e raced.csv ] || fail "refused, but a file was made" ;;
    *) fail "exit status $rc" ;;
    esac
    ;;
load-past-time)
    # A load that burns its thread's CPU time without counting a step (the
    # stalled-files stand-in spins as the load of the file begins): the
    # backstop ends the run with 4 naming the file, before the first match,
    # and an earlier table is left as it was.
    shim="${YRRA_STALLED_FILES_LIB:-}"
    [ -f "$shim" ] || fail "no stalled-files library: \"$shim\""
    printf 'match,seed\r\n0,"an ""earlier"" table"\n' >early.bytes
    # A sanitizer build's backstop is twenty times later: one file there,
    # and a longer wait for it.
    files="teams.cat EnumIDs.H"
    [ -n "${YRRA_SANITIZED:-}" ] && files=teams.cat
    for file in $files; do
        cp early.bytes early.csv
        rm -f stall.mark
        "${clean_env[@]}" "LD_PRELOAD=$shim" ASAN_OPTIONS=verify_asan_link_order=0 "YRRA_BURN_OPEN=$file" \
            "YRRA_STALL_MARK=$game/stall.mark" timeout "${YRRA_BACKSTOP_WAIT:-300}" \
            ./torvane_Yrra -sim 0 1 3 7 early.csv >out.txt 2>err.txt
        rc=$?
        cat out.txt err.txt
        [ "$rc" -eq 4 ] || fail "$file: exit status $rc, expected 4"
        [ -e stall.mark ] || fail "$file: the stand-in never burned"
        said="$(grep -F "$game/Data/$file is damaged: its load took more than " err.txt)"
        grep -qE " [0-9.]+ s of CPU time for its [0-9]+ bytes\$" <<<"$said" ||
            fail "$file: standard error does not name the file and the reason"
        closing="stopped: a file's load took too long; no match was played; the CSV was left as it was"
        [ "$(tail -n 1 err.txt)" = "$closing" ] || fail "$file: standard error does not end with: $closing"
        [ "$(tail -n 1 out.txt)" = "$closing" ] || fail "$file: standard output does not end with: $closing"
        cmp early.bytes early.csv || fail "$file: the earlier table was changed"
    done
    ;;
stop-backstop)
    # A stop that the run's main thread does not act on, held in a load that
    # does not look at the stop (a preloaded stand-in holds the file's open
    # for 20 s) or behind a file write that never comes back, or takes 10 s:
    # the run ends within 2 s of SIGTERM with 143 and its closing line, an
    # earlier table whole or the new one holding whole matches, and a file
    # the write would have replaced whole.
    shim="${YRRA_STALLED_FILES_LIB:-}"
    [ -f "$shim" ] || fail "no stalled-files library: \"$shim\""
    bound="${YRRA_TERM_BOUND_TENTHS:-20}"
    snapshot
    printf 'match,seed\r\n0,"an ""earlier"" table"\n' >early.bytes
    # The stand-in's call, the file it holds and for how long.
    # The drome's model is read at the start and again for each match: its
    # third open is the first match's.
    for what in "open ThrAnims.lst 20000" "open ARNDRO.wbm 20000 3" \
        "write torvane_Yrra_strings.txt.tmp never" "write torvane_Yrra_strings.txt.tmp 10000"; do
        read -r call name ms at <<<"$what"
        restore
        cp early.bytes early.csv
        [ "$call" = write ] && rm -f torvane_Yrra_strings.txt
        rm -f stall.mark
        stall=("YRRA_STALL_MS=$ms" "YRRA_STALL_MARK=$game/stall.mark")
        [ "$call" = open ] && stall+=("YRRA_STALL_OPEN=$name" "YRRA_STALL_OPEN_AT=${at:-1}") ||
            stall+=("YRRA_STALL_WRITE=$name")
        start_plain "${clean_env[@]}" "LD_PRELOAD=$shim" ASAN_OPTIONS=verify_asan_link_order=0 "${stall[@]}" \
            ./torvane_Yrra -sim 0 1 3 7 early.csv >out.txt 2>err.txt
        holder=$pid
        first_step_taken "$pid" || fail "$what: the run did not start"
        # Held where the stand-in holds it: it makes stall.mark as it begins.
        held=""
        for _ in $(seq $((300 * slow))); do
            [ -e stall.mark ] && held=1 && break
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        [ -n "$held" ] || { cat err.txt; fail "$what: the run was not held"; }
        sleep 0.3
        stop_stuck TERM "$bound"
        [ "$rc" -eq 143 ] || { cat out.txt err.txt; fail "$what: exit status $rc, expected 143"; }
        case "$last" in
        "interrupted by SIGTERM: no match was played; the CSV was left as it was")
            cmp early.bytes early.csv || fail "$what: the earlier table was changed" ;;
        "interrupted by SIGTERM: the CSV holds "*)
            held="$(matches_in early.csv)"
            [ "$held" != torn ] || fail "$what: the CSV is torn"
            [ "$last" = "interrupted by SIGTERM: the CSV holds $held match$([ "$held" = 1 ] || echo es)" ] ||
                fail "$what: the closing line does not say what the CSV holds ($held)" ;;
        *) fail "$what: standard error does not end with the closing line" ;;
        esac
        [ "$(tail -n 1 out.txt)" = "$last" ] || fail "$what: standard output does not end with the closing line"
        # The text cache whose write was held is not there, not even in part:
        # only its rename would have given it its name.
        [ "$call" = open ] || [ ! -e torvane_Yrra_strings.txt ] || fail "$what: a text cache was left"
    done
    # A match under way that takes longer than the bound (periods of 20
    # minutes; a sanitizer build's checks make a match of one-minute periods
    # as long) is played to its end and written, as a stop ends a run: the
    # backstop waits while its steps come.
    restore
    length=1200000
    [ -n "${YRRA_SANITIZED:-}" ] && length=60000
    sed -i "s/^PeriodLength=.*/PeriodLength=$length\r/" Data/quobe.ini
    rm -f long.csv
    start_plain "${clean_env[@]}" ./torvane_Yrra -sim 0 1 100 7 long.csv >out.txt 2>err.txt
    for _ in $(seq $((1200 * slow))); do
        grep -q "^match 0: " out.txt && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    grep -q "^match 0: " out.txt || { cat err.txt; fail "no first match"; }
    # Past the next match's set-up, which a stop would call off.
    sleep 0.3
    stop_background TERM
    cat out.txt err.txt
    [ "$rc" -eq 143 ] || fail "a long match: exit status $rc, expected 143"
    # The match under way at the stop is the second, or the third where the
    # second ends within the wait: either way it is played out and written.
    held="$(matches_in long.csv)"
    [ "$held" -ge 2 ] && [ "$held" = "$(grep -c '^match [0-9]*: ' out.txt)" ] ||
        fail "a long match: the match under way was not written ($held)"
    grep -qE "^$held of 100 matches, " out.txt || fail "a long match: no summary of the $held matches"
    ;;
*)
    fail "unknown case $case"
    ;;
esac
echo "PASS"
