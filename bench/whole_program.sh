#!/usr/bin/env bash
# Times list_hanoi against cat of the same bytes and against the store floor
# (store_floor: as many bytes, each stored once and written), to the same
# sink: /dev/null, a regular file and a pipe to cat, at a fixed 16-node and
# 18-node second. The three commands alternate round by round (hyperfine
# times each), and the medians over all rounds give the ratios
# list_hanoi / cat and list_hanoi / floor for each sink. With --baseline it
# times list_hanoi against another build of it instead.
#
# usage: whole_program.sh [--smoke] [--growth <svg>] <list_hanoi> <noted fixer>
#                         <store_floor> [work dir]
#        whole_program.sh [--smoke] --baseline <baseline list_hanoi> <list_hanoi>
#                         <noted fixer> [work dir]
#   --smoke     one round of one run each, at the 16-node second only: checks
#               that the benchmark still runs, its figures mean little.
#   --growth    then also times the three to /dev/null at 10 to 20 nodes and
#               draws the times against the number of nodes, log scale, with
#               gnuplot (Debian package gnuplot-nox) into <svg>.
#   --baseline  times the baseline and list_hanoi alone, at the 18-node
#               second, to the three sinks, the two alternating round by
#               round and their order swapped every other round; prints both
#               medians and list_hanoi / baseline for each sink, then whether
#               list_hanoi loses no more than 3 % on every sink.
# Every program runs at its second with the clock fixer that notes, the
# build's lib/noted/libfixed_time.so, whose notes must show that it loaded
# and was read. The work dir (default: a new folder
# under the list_hanoi binary's build folder) holds the saved output and the
# file sink; it should be on the disk whose speed the file figures are meant
# to show.
set -eu

ROUNDS=${ROUNDS:-9}
RUNS=${RUNS:-3}
SECONDS_LIST="1790000037 1790000018"  # 16 nodes, 18 nodes
BASELINE_SECOND=1790000018            # 18 nodes

# A second that draws each number of nodes from 10 to 20, in that order.
GROWTH_SECONDS="1790000065 1790000024 1790000200 1790000091 1790000290 1790000045 1790000037
    1790000165 1790000018 1790000932 1790000804"
GROWTH=
BASELINE=
SMOKE=

usage() {
    echo "usage: $0 [--smoke] [--growth <svg>] <list_hanoi> <lib/noted/libfixed_time.so>" \
         "<store_floor> [work dir]" >&2
    echo "       $0 [--smoke] --baseline <baseline list_hanoi> <list_hanoi>" \
         "<lib/noted/libfixed_time.so> [work dir]" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case $1 in
    --smoke)
        SMOKE=1
        ROUNDS=1
        RUNS=1
        SECONDS_LIST="1790000037"
        BASELINE_SECOND=1790000037
        shift
        ;;
    --growth | --baseline)
        [ $# -ge 2 ] || usage
        if [ "$1" = --growth ]; then GROWTH=$2; else BASELINE=$2; fi
        shift 2
        ;;
    *) break ;;
    esac
done
if [ -n "$BASELINE" ]; then
    if [ -n "$GROWTH" ] || [ $# -lt 2 ]; then
        usage
    fi
    BASELINE=$(realpath "$BASELINE")
    PROGRAM=$(realpath "$1")
    FIXER=$(realpath "$2")
    FLOOR=
    shift 2
else
    [ $# -ge 3 ] || usage
    PROGRAM=$(realpath "$1")
    FIXER=$(realpath "$2")
    FLOOR=$(realpath "$3")
    shift 3
fi
if [ -n "$GROWTH" ] && ! command -v gnuplot >/dev/null 2>&1; then
    echo "whole_program.sh: gnuplot is not installed; it is the Debian package" \
         "'gnuplot-nox' (apt-get install gnuplot-nox)" >&2
    exit 1
fi
if ! command -v hyperfine >/dev/null 2>&1; then
    echo "whole_program.sh: hyperfine is not installed; it is the Debian package" \
         "'hyperfine' (apt-get install hyperfine)" >&2
    exit 1
fi

if [ $# -ge 1 ]; then
    mkdir -p "$1"
    WORK=$(realpath "$1")
else
    WORK=$(mktemp -d "$(dirname "$PROGRAM")/../whole-program.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT INT TERM
fi
SAVED=$WORK/saved.out
SINK=$WORK/sink.out
NOTES=$WORK/notes.txt

# The medians of the times of the commands named $1 (names without blanks,
# separated by blanks), in that order, over all the rounds' JSON files
# given after it; fails when a command has no times.
medians() {
    awk -v names="$1" '
        /"command":/ { command = $2; gsub(/[",]/, "", command) }
        /"times": \[/ { in_times = 1; next }
        in_times && /\]/ { in_times = 0; next }
        in_times { gsub(/[ ,]/, ""); times[command, ++count[command]] = $0 + 0 }
        function median(c,    n, i, j, t, a) {
            n = count[c]
            for (i = 1; i <= n; i++) a[i] = times[c, i]
            for (i = 2; i <= n; i++) {
                t = a[i]
                for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
                a[j + 1] = t
            }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END {
            n = split(names, list, " ")
            for (i = 1; i <= n; i++) {
                if (!count[list[i]]) {
                    print "whole_program.sh: no times of " list[i] > "/dev/stderr"
                    exit 1
                }
            }
            for (i = 1; i <= n; i++) printf "%s%.4f", (i > 1 ? " " : ""), median(list[i])
            printf "\n"
        }
    ' "${@:2}"
}

# The loader splits LD_PRELOAD at blanks, so a list_hanoi command gives the
# fixer's bare name and LD_LIBRARY_PATH its folder, which may hold one.
# cat and the floor run without it.
FIXER_DIR=$(dirname "$FIXER")
FIXER_NAME=$(basename "$FIXER")
# The command that runs the list_hanoi $1 at second $2, with the clock fixer.
hanoi_at() {
    echo "env FIXED_TIME=$2 LD_LIBRARY_PATH='$FIXER_DIR' LD_PRELOAD='$FIXER_NAME' '$1'"
}

# Saves the output of the list_hanoi $1 at second $2 in the file $3 and sets
# `nodes` and `bytes` from it. Fails unless the fixer's notes show that it
# loaded into that program and that the program read the clock from it.
save_output() {
    status=0
    : >"$NOTES"
    PRELOAD_NOTES=$NOTES sh -c "$(hanoi_at "$1" "$2")" >"$3" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "whole_program.sh: $1 at second $2 ended with status $status" >&2
        exit 1
    fi
    for note in "loaded fixed_time" "fixed_time: clock read as $2"; do
        if ! awk -v tail=" $1] $note" \
                'substr($0, length($0) - length(tail) + 1) == tail { found = 1 }
                 END { exit !found }' "$NOTES"; then
            echo "whole_program.sh: the clock fixer $FIXER did not note \"$note\" for $1" \
                 "(the fixer that notes is the build's lib/noted/libfixed_time.so); its notes:" >&2
            cat "$NOTES" >&2
            exit 1
        fi
    done
    nodes=$(sed -n 's/^Length of linked list is: //p' "$3")
    bytes=$(wc -c <"$3")
}

# Runs hyperfine over rounds $1 of $2 runs each of the commands given after
# them as name and command pairs, all in one round's order, each round
# written to its own JSON file in $WORK. With SWAP set, the pairs are taken
# in the reverse order every other round.
time_rounds() {
    local rounds=$1 runs=$2 round=1 i
    shift 2
    local pairs=("$@") order
    while [ "$round" -le "$rounds" ]; do
        order=()
        for ((i = 0; i < ${#pairs[@]}; i += 2)); do
            if [ -n "${SWAP:-}" ] && [ $((round % 2)) -eq 0 ]; then
                order=(-n "${pairs[i]}" "${pairs[i + 1]}" "${order[@]}")
            else
                order+=(-n "${pairs[i]}" "${pairs[i + 1]}")
            fi
        done
        hyperfine --style none --output null --warmup 1 --runs "$runs" \
            --export-json "$WORK/round$round.json" "${order[@]}" >/dev/null \
            2>"$WORK/hyperfine.err" || {
            cat "$WORK/hyperfine.err" >&2
            exit 1
        }
        round=$((round + 1))
    done
}

# Prints the medians of list_hanoi at second $1, cat of $SAVED and the
# floor of `bytes` bytes, each followed by the shell text $2 (the sink),
# over $3 rounds of $4 runs each, the three alternating round by round.
time_three() {
    time_rounds "$3" "$4" list_hanoi "$(hanoi_at "$PROGRAM" "$1") $2" cat "cat '$SAVED' $2" \
        floor "'$FLOOR' $bytes $2"
    medians "list_hanoi cat floor" "$WORK"/round*.json || exit 1
    rm -f "$WORK"/round*.json
}

# The shell text that sends a command's output to the sink $1.
sink_text() {
    case $1 in
    /dev/null) echo ">/dev/null" ;;
    file) echo ">'$SINK'" ;;
    pipe) echo "| cat >/dev/null" ;;
    esac
}

# $1 / $2.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'
}

if [ -n "$BASELINE" ]; then
    save_output "$BASELINE" "$BASELINE_SECOND" "$SAVED"
    baseline_nodes=$nodes
    baseline_bytes=$bytes
    save_output "$PROGRAM" "$BASELINE_SECOND" "$SAVED"
    if [ "$nodes" != "$baseline_nodes" ] || [ "$bytes" != "$baseline_bytes" ]; then
        echo "whole_program.sh: at second $BASELINE_SECOND the baseline wrote $baseline_bytes" \
             "bytes of $baseline_nodes nodes, list_hanoi $bytes bytes of $nodes nodes" >&2
        exit 1
    fi
    echo "baseline: $BASELINE"
    echo "current:  $PROGRAM"
    echo "second $BASELINE_SECOND, $nodes nodes, $bytes bytes; $ROUNDS rounds of $RUNS runs each"
    printf '%-6s %-10s %11s %11s %19s\n' nodes sink baseline current "current / baseline"
    lost=
    for sink in /dev/null file pipe; do
        to=$(sink_text "$sink")
        SWAP=1 time_rounds "$ROUNDS" "$RUNS" baseline "$(hanoi_at "$BASELINE" "$BASELINE_SECOND") $to" \
            current "$(hanoi_at "$PROGRAM" "$BASELINE_SECOND") $to"
        times=$(medians "baseline current" "$WORK"/round*.json)
        read -r base current <<<"$times"
        rm -f "$WORK"/round*.json
        quotient=$(ratio "$current" "$base")
        printf '%-6s %-10s %10.4fs %10.4fs %19.3f\n' "$nodes" "$sink" "$base" "$current" "$quotient"
        if awk -v r="$quotient" 'BEGIN { exit !(r > 1.03) }'; then
            lost="$lost $sink"
        fi
    done
    if [ -z "$lost" ]; then
        verdict="within 3 %: current / baseline is at most 1.03 on every sink"
    else
        verdict="more than 3 % lost on:$lost"
    fi
    if [ -n "$SMOKE" ]; then
        verdict="$verdict (one run each: the figures mean little)"
    fi
    echo "$verdict"
    rm -f "$SINK" "$SAVED" "$NOTES" "$WORK/hyperfine.err"
    exit 0
fi

printf '%-6s %-10s %11s %11s %11s %9s %11s\n' nodes sink list_hanoi cat floor "/ cat" "/ floor"
for second in $SECONDS_LIST; do
    save_output "$PROGRAM" "$second" "$SAVED"
    for sink in /dev/null file pipe; do
        times=$(time_three "$second" "$(sink_text "$sink")" "$ROUNDS" "$RUNS")
        read -r hanoi cat floor <<<"$times"
        printf '%-6s %-10s %10.4fs %10.4fs %10.4fs %9.2f %11.2f\n' "$nodes" "$sink" "$hanoi" "$cat" \
            "$floor" "$(ratio "$hanoi" "$cat")" "$(ratio "$hanoi" "$floor")"
    done
done

if [ -n "$GROWTH" ]; then
    DATA=$WORK/growth.dat
    : >"$DATA"
    echo "growth, to /dev/null: nodes, then the medians of list_hanoi, cat and floor"
    for second in $GROWTH_SECONDS; do
        save_output "$PROGRAM" "$second" "$SAVED"
        times=$(time_three "$second" ">/dev/null" 3 3)
        echo "$nodes $times" | tee -a "$DATA"
    done
    gnuplot <<PLOT
set terminal svg size 720,480 dynamic noenhanced font "sans,12"
set output "$GROWTH"
set title "list_hanoi to /dev/null: time against the number of nodes"
set xlabel "nodes"
set ylabel "seconds (median, log scale)"
set logscale y 10
set format y "%.3g"
set xtics 1
set grid
set key top left box opaque
plot "$DATA" using 1:2 with linespoints title "list_hanoi", \\
     "$DATA" using 1:3 with linespoints title "cat of the same bytes", \\
     "$DATA" using 1:4 with linespoints title "store floor (each byte stored once)"
PLOT
    echo "drawn: $GROWTH"
fi
rm -f "$SINK" "$SAVED" "$NOTES" "$WORK/hyperfine.err" "$WORK/growth.dat"
