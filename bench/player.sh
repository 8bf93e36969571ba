#!/usr/bin/env bash
# The player page of make draw, timed in headless Chromium: the page of a
# 16-node run (65,790 displays) drawn by the bench build's linked-demos, its
# load from the navigation's start until the player is ready, and a step
# forward, a step back and a jump (End and Home by turns, and the address's
# # part), each from the key's event to the start of the frame that shows
# its result, with the page's own drawing time beside; the medians and the
# largest are printed, and the folder's size at 12 and 16 nodes. The browser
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

for nodes in 12 16; do
  "$build/bin/linked-demos" draw --nodes "$nodes" --out "$work/draw-$nodes" >/dev/null
  bytes=$(du -sb "$work/draw-$nodes" | cut -f1)
  printf 'player: the folder of a %s-node run: %s bytes (%s KiB)\n' "$nodes" "$bytes" \
    "$((bytes / 1024))"
done

if [ "$smoke" = yes ]; then
  opens=1 steps=5 jumps=2
else
  opens=7 steps=60 jumps=20
fi
actions=$work/actions.txt
: >"$actions"
for ((i = 0; i < opens; i++)); do
  printf 'open towers/32768\n' >>"$actions"
done
printf '%s\n' "time forward ArrowRight $steps" "time back ArrowLeft $steps" \
  "time jump End,Home $jumps" >>"$actions"
node "$drive" "$work/draw-16/index.html" "$actions" "$work/times.txt"

# The last value of NAME's FIELD in drive.js's records.
field() {
  awk -F'\t' -v name="$1" -v field="$2" '$1 == name && $2 == field { value = $3 }
    END { print value }' "$work/times.txt"
}
loads=$(field open 'loads ms')
median=$(tr ' ' '\n' <<<"$loads" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
printf 'player: 16-node page, load: %s ms median of %s opens (%s)\n' "$median" "$opens" "$loads"
for name in forward back jump; do
  printf 'player: 16-node page, %s: %s ms median, %s ms largest, key to frame (drawing %s ms median)\n' \
    "$name" "$(field "$name" 'keyToFrame median ms')" "$(field "$name" 'keyToFrame max ms')" \
    "$(field "$name" 'render median ms')"
done
