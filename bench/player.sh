#!/usr/bin/env bash
# The player page of make draw, timed in headless Chromium: the page of a
# 16-node run (65,790 displays) drawn by the bench build's linked-demos, its
# load from the navigation's start until the player is ready, and a step
# forward, a step back and a jump (End and Home by turns), a step back in
# predict mode (a step forward there stops at its question) and a step
# forward in class mode, each from the
# key's event to the end of the painted frame that shows its result (its
# style, layout and paint done), against a trivial page's steps timed the
# same way by turns with them; then the page's own work a step (its key's
# handlers, style, layout, pre-paint and paint) in ordinary, predict and
# class modes, for the first steps after a load and for the steps after
# them, from Chromium's trace, against the trivial page's, and apart from
# it the page's own timers after each step's frame; the
# medians and 95th percentiles are printed, with their ratios to the
# trivial page's, the folder's size at 4, 12 and 16 nodes, and the
# machine's memory speed before and after (memory_walk). The browser
# is driven by tests/draw/browser/drive.js (node and the npm package
# playwright-core, which scripts/prerequisites installs). A benchmark: the
# figures are printed, not checked.
# usage: player.sh [--smoke] BENCH_BUILD_DIR
# --smoke opens the page once and takes a few steps.
set -euo pipefail
smoke=no
if [ "${1:-}" = --smoke ]; then
  smoke=yes
  shift
fi
build=${1:?usage: player.sh [--smoke] BENCH_BUILD_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
drive=$here/../tests/draw/browser/drive.js
work=$(mktemp -d "${TMPDIR:-/tmp}/player-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The machine's memory speed before the browser's runs and after them: the
# page's figures move with it (bench/README.md).
walk() {
  printf 'player: the machine %s: a random walk through 32 MiB, %s\n' "$1" \
    "$("$build/bin/memory_walk" | sed 's/ (at slot.*//')"
}
walk before

for nodes in 4 12 16; do
  "$build/bin/linked-demos" draw --nodes "$nodes" --out "$work/draw-$nodes" >/dev/null
  bytes=$(du -sb "$work/draw-$nodes" | cut -f1)
  printf 'player: the folder of a %s-node run: %s bytes (%s KiB)\n' "$nodes" "$bytes" \
    "$((bytes / 1024))"
done

if [ "$smoke" = yes ]; then
  rounds=1 opens=1 steps=3 jumps=2
else
  rounds=6 opens=7 steps=15 jumps=6
fi
# The player's steps and the trivial page's by turns, round after round,
# so that both see the same load.
actions=$work/actions.txt
: >"$actions"
for ((i = 0; i < opens; i++)); do
  printf 'open towers/32768\n' >>"$actions"
done
for ((r = 1; r <= rounds; r++)); do
  printf '%s\n' "open towers/32768" "time forward-$r ArrowRight $steps" \
    "time back-$r ArrowLeft $steps" "time jump-$r End,Home $jumps" "open towers/32768" "key p" \
    "time predict-$r ArrowLeft $steps" "key p" "key c" "time class-$r ArrowRight $steps" trivial \
    "time trivial-$r ArrowRight $steps" >>"$actions"
  # The same steps again under Chromium's tracing: the page's own work,
  # for the steps right after a load (while the browser still compiles
  # the page's scripts and fills its caches) and for as many steps on.
  printf '%s\n' "open towers/32768" "work forward-$r ArrowRight $steps" \
    "work forwardon-$r ArrowRight $steps" "open towers/32768" "key p" \
    "work predict-$r ArrowLeft $steps" "work predicton-$r ArrowLeft $steps" "key p" "key c" \
    "work class-$r ArrowRight $steps" "work classon-$r ArrowRight $steps" trivial \
    "work trivial-$r ArrowRight $steps" >>"$actions"
done
node "$drive" "$work/draw-16/index.html" "$actions" "$work/times.txt"
walk after

# The last value of NAME's FIELD in drive.js's records.
field() {
  awk -F'\t' -v name="$1" -v field="$2" '$1 == name && $2 == field { value = $3 }
    END { print value }' "$work/times.txt"
}
# Every time of FIELD (by default "keyToPaint ms") of the rounds of NAME,
# one a line, sorted.
pooled() {
  awk -F'\t' -v name="$1" -v field="${2:-keyToPaint ms}" 'index($1, name "-") == 1 &&
    $2 == field { n = split($3, v, " "); for (i = 1; i <= n; i++) print v[i] }' "$work/times.txt" |
    sort -n
}
# The median and the 95th percentile of the sorted values on standard input.
quantiles() {
  awk '{ v[NR] = $1 } END { m = v[int(NR * 0.5) + 1]; p = v[int(NR * 0.95) + 1];
    if (p == "") p = v[NR]; printf "%s %s %d\n", m, p, NR }'
}
loads=$(field open 'loads ms')
median=$(tr ' ' '\n' <<<"$loads" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
printf 'player: 16-node page, load: %s ms median of %s opens (%s)\n' "$median" \
  "$(wc -w <<<"$loads")" "$loads"
read -r base_median base_p95 base_count < <(pooled trivial | quantiles)
printf 'player: trivial page, key to painted frame: %s ms median, %s ms 95th percentile of %s\n' \
  "$base_median" "$base_p95" "$base_count"
for name in forward back jump predict class; do
  read -r median p95 count < <(pooled "$name" | quantiles)
  printf 'player: 16-node page, %s: key to painted frame %s ms median, %s ms 95th percentile of %s;' \
    "$name" "$median" "$p95" "$count"
  awk -v m="$median" -v p="$p95" -v bm="$base_median" -v bp="$base_p95" 'BEGIN {
    printf " %.2f and %.2f times the trivial page'"'"'s (%+.2f ms at the median)\n", m / bm, p / bp, m - bm }'
done
# The page's own work a step: its key's handlers and the style, layout,
# pre-paint and paint of the frame, from the trace.
read -r base_median base_p95 base_count < <(pooled trivial 'work ms' | quantiles)
printf 'player: trivial page, work a step: %s ms median, %s ms 95th percentile of %s\n' \
  "$base_median" "$base_p95" "$base_count"
for name in forward forwardon predict predicton class classon; do
  read -r median p95 count < <(pooled "$name" 'work ms' | quantiles)
  case $name in
  *on) when="the next $steps steps" ;;
  *) when="the first $steps steps after a load" ;;
  esac
  printf 'player: 16-node page, %s, %s: work a step %s ms median, %s ms 95th percentile of %s;' \
    "${name%on}" "$when" "$median" "$p95" "$count"
  awk -v m="$median" -v p="$p95" -v bm="$base_median" -v bp="$base_p95" 'BEGIN {
    printf " %.1f and %.1f times the trivial page'"'"'s\n", m / bm, p / bp }'
done
# The page's own timers after each step (the address written once the
# frame is painted), apart from its work: no frame waits for them.
for name in forwardon predicton classon; do
  read -r median p95 count < <(pooled "$name" 'later ms' | quantiles)
  printf 'player: 16-node page, %s: its timers after the frame %s ms median, %s ms 95th percentile of %s\n' \
    "${name%on}" "$median" "$p95" "$count"
done
