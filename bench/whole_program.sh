#!/bin/sh
# Times list_hanoi against cat of the same bytes, to the same sink: /dev/null,
# a regular file and a pipe to cat, at a fixed 16-node and 18-node second.
# The two commands alternate round by round (hyperfine times each), and the
# medians over all rounds give the ratio list_hanoi / cat for each sink.
#
# usage: whole_program.sh [--smoke] <list_hanoi> <libfixed_time.so> [work dir]
#   --smoke  one round of one run each, at the 16-node second only: checks
#            that the benchmark still runs, its figures mean little.
# The work dir (default: a new folder under the list_hanoi binary's build
# folder) holds the saved output and the file sink; it should be on the disk
# whose speed the file figures are meant to show.
set -eu

ROUNDS=${ROUNDS:-5}
RUNS=${RUNS:-3}
SECONDS_LIST="1767225961 1767225833"  # 16 nodes, 18 nodes

if [ "${1:-}" = "--smoke" ]; then
    ROUNDS=1
    RUNS=1
    SECONDS_LIST="1767225961"
    shift
fi
if [ $# -lt 2 ]; then
    echo "usage: $0 [--smoke] <list_hanoi> <libfixed_time.so> [work dir]" >&2
    exit 2
fi
PROGRAM=$(realpath "$1")
FIXER=$(realpath "$2")

if ! command -v hyperfine >/dev/null 2>&1; then
    echo "whole_program.sh: hyperfine is not installed; it is the Debian package" \
         "'hyperfine' (apt-get install hyperfine)" >&2
    exit 1
fi

if [ $# -ge 3 ]; then
    mkdir -p "$3"
    WORK=$(realpath "$3")
else
    WORK=$(mktemp -d "$(dirname "$PROGRAM")/../whole-program.XXXXXX")
    trap 'rm -rf "$WORK"' EXIT INT TERM
fi
SAVED=$WORK/saved.out
SINK=$WORK/sink.out

# The medians of the times of the first and the second command over all the
# rounds' JSON files given.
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
        END { printf "%.4f %.4f\n", median(1), median(2) }
    ' "$@"
}

# The loader splits LD_PRELOAD at blanks, so it holds the fixer's bare name
# and LD_LIBRARY_PATH its folder, which may hold one.
LD_LIBRARY_PATH="$(dirname "$FIXER")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
LD_PRELOAD=$(basename "$FIXER")
export LD_LIBRARY_PATH LD_PRELOAD
printf '%-6s %-10s %12s %12s %7s\n' nodes sink list_hanoi cat ratio
for second in $SECONDS_LIST; do
    export FIXED_TIME="$second"
    status=0
    "$PROGRAM" >"$SAVED" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "whole_program.sh: list_hanoi at second $second ended with status $status" >&2
        exit 1
    fi
    nodes=$(sed -n 's/^Length of linked list is: //p' "$SAVED")
    for sink in /dev/null file pipe; do
        case $sink in
        /dev/null) program="'$PROGRAM' >/dev/null"; reference="cat '$SAVED' >/dev/null" ;;
        file) program="'$PROGRAM' >'$SINK'"; reference="cat '$SAVED' >'$SINK'" ;;
        pipe) program="'$PROGRAM' | cat >/dev/null"; reference="cat '$SAVED' | cat >/dev/null" ;;
        esac
        round=1
        while [ "$round" -le "$ROUNDS" ]; do
            hyperfine --style none --output null --warmup 1 --runs "$RUNS" \
                --export-json "$WORK/round$round.json" "$program" "$reference" \
                >/dev/null 2>"$WORK/hyperfine.err" || {
                cat "$WORK/hyperfine.err" >&2
                exit 1
            }
            round=$((round + 1))
        done
        # The two medians, split into $1 and $2.
        # shellcheck disable=SC2046
        set -- $(medians "$WORK"/round*.json)
        rm -f "$WORK"/round*.json
        printf '%-6s %-10s %11.3fs %11.3fs %7.2f\n' "$nodes" "$sink" "$1" "$2" \
            "$(awk -v a="$1" -v b="$2" 'BEGIN { print a / b }')"
    done
done
rm -f "$SINK" "$SAVED" "$WORK/hyperfine.err"
