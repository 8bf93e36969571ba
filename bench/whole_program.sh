#!/bin/sh
# Times list_hanoi against cat of the same bytes and against the store floor
# (store_floor: as many bytes, each stored once and written), to the same
# sink: /dev/null, a regular file and a pipe to cat, at a fixed 16-node and
# 18-node second. The three commands alternate round by round (hyperfine
# times each), and the medians over all rounds give the ratios
# list_hanoi / cat and list_hanoi / floor for each sink.
#
# usage: whole_program.sh [--smoke] [--growth <svg>] <list_hanoi> <libfixed_time.so>
#                         <store_floor> [work dir]
#   --smoke   one round of one run each, at the 16-node second only: checks
#             that the benchmark still runs, its figures mean little.
#   --growth  then also times the three to /dev/null at 10 to 20 nodes and
#             draws the times against the number of nodes, log scale, with
#             gnuplot (Debian package gnuplot-nox) into <svg>.
# The work dir (default: a new folder under the list_hanoi binary's build
# folder) holds the saved output and the file sink; it should be on the disk
# whose speed the file figures are meant to show.
set -eu

ROUNDS=${ROUNDS:-9}
RUNS=${RUNS:-3}
SECONDS_LIST="1790000037 1790000018"  # 16 nodes, 18 nodes

# A second that draws each number of nodes from 10 to 20, in that order.
GROWTH_SECONDS="1790000065 1790000024 1790000200 1790000091 1790000290 1790000045 1790000037
    1790000165 1790000018 1790000932 1790000804"
GROWTH=

if [ "${1:-}" = "--smoke" ]; then
    ROUNDS=1
    RUNS=1
    SECONDS_LIST="1790000037"
    shift
fi
if [ "${1:-}" = "--growth" ] && [ $# -ge 2 ]; then
    GROWTH=$2
    shift 2
fi
if [ $# -lt 3 ]; then
    echo "usage: $0 [--smoke] [--growth <svg>] <list_hanoi> <libfixed_time.so> <store_floor>" \
         "[work dir]" >&2
    exit 2
fi
if [ -n "$GROWTH" ] && ! command -v gnuplot >/dev/null 2>&1; then
    echo "whole_program.sh: gnuplot is not installed; it is the Debian package" \
         "'gnuplot-nox' (apt-get install gnuplot-nox)" >&2
    exit 1
fi
PROGRAM=$(realpath "$1")
FIXER=$(realpath "$2")
FLOOR=$(realpath "$3")

if ! command -v hyperfine >/dev/null 2>&1; then
    echo "whole_program.sh: hyperfine is not installed; it is the Debian package" \
         "'hyperfine' (apt-get install hyperfine)" >&2
    exit 1
fi

if [ $# -ge 4 ]; then
    mkdir -p "$4"
    WORK=$(realpath "$4")
else
    WORK=$(mktemp -d "$(dirname "$PROGRAM")/../whole-program.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT INT TERM
fi
SAVED=$WORK/saved.out
SINK=$WORK/sink.out

# The medians of the times of the three commands over all the rounds' JSON
# files given.
medians() {
    awk '
        /"command":/ { command++ }
        /"times": \[/ { in_times = 1; next }
        in_times && /\]/ { in_times = 0; next }
        in_times { gsub(/[ ,]/, ""); times[command, ++count[command]] = $0 }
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
        FNR == 1 { command = 0 }
        END { printf "%.4f %.4f %.4f\n", median(1), median(2), median(3) }
    ' "$@"
}

# The loader splits LD_PRELOAD at blanks, so the list_hanoi command gives
# the fixer's bare name and LD_LIBRARY_PATH its folder, which may hold one.
# The two other commands run without it.
FIXER_DIR=$(dirname "$FIXER")
FIXER_NAME=$(basename "$FIXER")
# list_hanoi at `second`, with the clock fixer.
hanoi_at() {
    echo "env FIXED_TIME=$1 LD_LIBRARY_PATH='$FIXER_DIR' LD_PRELOAD='$FIXER_NAME' '$PROGRAM'"
}

# Saves the output of list_hanoi at second $1 in $SAVED and sets `nodes`
# and `bytes` from it.
save_output() {
    status=0
    sh -c "$(hanoi_at "$1")" >"$SAVED" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "whole_program.sh: list_hanoi at second $1 ended with status $status" >&2
        exit 1
    fi
    nodes=$(sed -n 's/^Length of linked list is: //p' "$SAVED")
    bytes=$(wc -c <"$SAVED")
}

# Prints the medians of list_hanoi at second $1, cat of $SAVED and the
# floor of `bytes` bytes, each followed by the shell text $2 (the sink),
# over $3 rounds of $4 runs each, the three alternating round by round.
time_three() {
    round=1
    while [ "$round" -le "$3" ]; do
        hyperfine --style none --output null --warmup 1 --runs "$4" \
            --export-json "$WORK/round$round.json" "$(hanoi_at "$1") $2" "cat '$SAVED' $2" \
            "'$FLOOR' $bytes $2" >/dev/null 2>"$WORK/hyperfine.err" || {
            cat "$WORK/hyperfine.err" >&2
            exit 1
        }
        round=$((round + 1))
    done
    medians "$WORK"/round*.json
    rm -f "$WORK"/round*.json
}

printf '%-6s %-10s %11s %11s %11s %9s %11s\n' nodes sink list_hanoi cat floor "/ cat" "/ floor"
for second in $SECONDS_LIST; do
    save_output "$second"
    for sink in /dev/null file pipe; do
        case $sink in
        /dev/null) to=">/dev/null" ;;
        file) to=">'$SINK'" ;;
        pipe) to="| cat >/dev/null" ;;
        esac
        # The three medians, split into $1, $2 and $3.
        # shellcheck disable=SC2046
        set -- $(time_three "$second" "$to" "$ROUNDS" "$RUNS")
        printf '%-6s %-10s %10.4fs %10.4fs %10.4fs %9.2f %11.2f\n' "$nodes" "$sink" "$1" "$2" \
            "$3" "$(awk -v a="$1" -v b="$2" 'BEGIN { print a / b }')" \
            "$(awk -v a="$1" -v b="$3" 'BEGIN { print a / b }')"
    done
done

if [ -n "$GROWTH" ]; then
    DATA=$WORK/growth.dat
    : >"$DATA"
    echo "growth, to /dev/null: nodes, then the medians of list_hanoi, cat and floor"
    for second in $GROWTH_SECONDS; do
        save_output "$second"
        line="$nodes $(time_three "$second" ">/dev/null" 3 3)"
        echo "$line" | tee -a "$DATA"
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
rm -f "$SINK" "$SAVED" "$WORK/hyperfine.err" "$WORK/growth.dat"
