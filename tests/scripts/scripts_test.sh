#!/usr/bin/env bash
# Tests of what `make run` and `make save` run (scripts/run-demos and
# scripts/save-run), against the programs of a build folder, with the clock
# fixed by its clock fixer. Each case is one CTest test.
# usage: scripts_test.sh CASE BUILD_DIR
# Exits 0 when the case holds, 77 when this machine cannot show it, 1
# otherwise.
set -u
case=${1:?usage: scripts_test.sh CASE BUILD_DIR}
build=$(cd "${2:?usage: scripts_test.sh CASE BUILD_DIR}" && pwd) || exit 1
scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd) || exit 1
# shellcheck source-path=SCRIPTDIR/../../scripts source=demo-lib.sh
. "$scripts/demo-lib.sh"
program=$build/bin/list_hanoi
lib=$build/lib
export LC_ALL=C

# Seconds of known draws; each case checks the length it relies on.
empty_second=1767225602
one_node_second=1767225606
nine_node_second=1767225618
sixteen_node_second=1767225961
twenty_one_node_second=1790001870
thirty_one_node_second=1797750258

failures=0
fail() {
  printf 'FAIL: %s\n' "$*" >&2
  failures=$((failures + 1))
}
expect_eq() {
  if [ "$2" != "$3" ]; then
    fail "$1: expected [$2], got [$3]"
  fi
}

# A scratch folder whose path holds a blank, as a user's may.
work=$(mktemp -d "${TMPDIR:-/tmp}/scripts test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# The bytes in groups of three, as the scripts show them.
grouped() {
  sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta' <<<"$1"
}

# The whole output of list_hanoi at second $1 into the file $2, straight
# from the program with the clock fixer preloaded; the run must draw $3
# nodes, which also shows that the fixer loaded.
direct_run() {
  at=$1
  check_fixer scripts_test "$program" || exit 1
  on_fixed_clock "$program" >"$2"
  local length
  length=$(grep -m 1 '^Length of linked list is: ' "$2")
  if [ "${length##*: }" != "$3" ]; then
    printf 'FAIL: second %s draws %s nodes, not %s\n' "$1" "${length##*: }" "$3" >&2
    exit 1
  fi
}

# The output with every address replaced by 0x: addresses are no contract.
masked() {
  sed 's/0x[0-9a-f]*/0x/g' "$1"
}

# Whether the folder $1 holds no file at all.
expect_empty_folder() {
  local left
  left=$(ls -A "$1")
  expect_eq "files left in $1" "" "$left"
}

case $case in

  # The size computed from the lists printed before the run against the
  # bytes of the whole run, for each of these numbers of nodes: 0 (no run,
  # "No linked list" with no line end), 1 (a run of one node shows the
  # towers before and after its move), 2 and 3 (the smallest recursions),
  # 6 and 7 (an even and an odd number, whose displays differ in their
  # 2^m term) and 14 (a deep recursion, 19 MB).
  SizeMatchesWholeRuns)
    while read -r second nodes; do
      direct_run "$second" "$work/run.txt" "$nodes"
      expect_eq "size of the run at $second" "$nodes $(stat -c %s "$work/run.txt") exact" \
        "$(hanoi_size <"$work/run.txt")"
    done <<EOF
$empty_second 0
$one_node_second 1
1767225624 2
1767225600 3
1767225638 6
1767225647 7
1767225667 14
EOF
    ;;

  # The cut line of a nine-node run (300 of its 5,000 lines shown) gives the
  # size of the whole run as the program writes it.
  CutLineGivesWholeSize)
    direct_run "$nine_node_second" "$work/run.txt" 9
    bytes=$(stat -c %s "$work/run.txt")
    "$scripts/run-demos" "$build" "$nine_node_second" >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run-demos status" 0 "$?"
    expect_eq "run-demos standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "cut line" \
      "=== list_hanoi stopped after its first 300 lines: its 9 nodes make 542 displays, $(grouped "$bytes") bytes (489 kB) in all." \
      "$(grep '^=== list_hanoi stopped' "$work/shown.txt")"
    expect_eq "keeping line" "=== To keep the whole run in a file: make save AT=$nine_node_second" \
      "$(grep '^=== To keep' "$work/shown.txt")"
    ;;

  # A reader that leaves ends the script quietly with status 0: after
  # list_xor's first lines (3) and amid list_hanoi's (20); with SIGPIPE taking
  # its default action, and ignored by the caller, as some callers do.
  QuietWhenReaderLeaves)
    for lines in 3 20; do
      for pipe in default ignored; do
        (
          if [ "$pipe" = ignored ]; then
            trap '' PIPE
          fi
          "$scripts/run-demos" "$build" "$sixteen_node_second" 2>"$work/errors.txt" |
            head -n "$lines" >/dev/null
          exit "${PIPESTATUS[0]}"
        )
        expect_eq "run-demos status, $lines lines read, SIGPIPE $pipe" 0 "$?"
        expect_eq "run-demos standard error, $lines lines read, SIGPIPE $pipe" "" \
          "$(cat "$work/errors.txt")"
      done
    done
    ;;

  # A 16-node second saved whole, byte for byte what the program writes
  # (addresses masked, sizes equal), into a named file in a folder whose path
  # holds a blank; no progress bar when standard error is no terminal.
  SavesWholeRun)
    direct_run "$sixteen_node_second" "$work/direct.txt" 16
    bytes=$(stat -c %s "$work/direct.txt")
    mkdir "$work/kept runs"
    out="$work/kept runs/the run.txt"
    "$scripts/save-run" "$build" "$sixteen_node_second" "$out" >"$work/said.txt" \
      2>"$work/errors.txt"
    expect_eq "save-run status" 0 "$?"
    expect_eq "save-run standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "save-run standard output" \
      "=== list_hanoi at second $sixteen_node_second: 16 nodes, $(grouped "$bytes") bytes (82.6 MB), into $out
=== $(grouped "$bytes") bytes (82.6 MB) written to $out" "$(cat "$work/said.txt")"
    expect_eq "bytes saved" "$bytes" "$(stat -c %s "$out")"
    if ! masked "$work/direct.txt" | cmp -s - <(masked "$out"); then
      fail "the saved run differs from the program's own output"
    fi
    expect_eq "files beside the saved run" "the run.txt" "$(ls -A "$work/kept runs")"
    ;;

  # Without OUT the file is named after the second, in the current folder,
  # with the permissions that a redirection gives under the umask of now;
  # an empty list's run ends with status 6 and is kept as well.
  SavesUnderDefaultName)
    direct_run "$empty_second" "$work/direct.txt" 0
    mkdir "$work/here"
    (
      umask 002
      cd "$work/here" && "$scripts/save-run" "$build" "$empty_second" >/dev/null
    )
    expect_eq "save-run status" 0 "$?"
    if ! cmp -s "$work/direct.txt" "$work/here/list_hanoi-$empty_second.txt"; then
      fail "list_hanoi-$empty_second.txt is not the empty list's run"
    fi
    expect_eq "permissions" 664 "$(stat -c %a "$work/here/list_hanoi-$empty_second.txt")"
    ;;

  # A save stopped while it writes (a 21-node run, 3.2 GB) removes what was
  # written and ends with the status of its signal; the file size limit
  # bounds what a save that went on could write.
  InterruptKeepsNothing)
    mkdir "$work/out"
    (
      trap '' XFSZ
      ulimit -f 262144
      exec "$scripts/save-run" "$build" "$twenty_one_node_second" "$work/out/run.txt" \
        >/dev/null 2>"$work/errors.txt"
    ) &
    saver=$!
    for _ in $(seq 500); do
      partial=("$work"/out/run.txt.*.partial)
      if [ -s "${partial[0]}" ]; then
        break
      fi
      sleep 0.01
    done
    kill -TERM "$saver"
    wait "$saver"
    expect_eq "save-run status" 143 "$?"
    expect_eq "save-run standard error" "" "$(cat "$work/errors.txt")"
    expect_empty_folder "$work/out"
    ;;

  # A 31-node second (4.3 TB) is refused at once, naming the size and the
  # free space, and nothing is written: the refusal takes less than ten
  # times the save of a one-node run beside it.
  RefusesWhatDoesNotFit)
    mkdir "$work/out"
    free=$(df -B1 --output=avail "$work/out" | tail -n 1)
    if [ "$free" -ge 5000000000000 ]; then
      printf 'this file system has room for a 31-node run\n'
      exit 77
    fi
    start=$EPOCHREALTIME
    "$scripts/save-run" "$build" "$one_node_second" "$work/one.txt" >/dev/null
    baseline=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    start=$EPOCHREALTIME
    # A refusal that failed would write until the disk is full: the file
    # size limit stops it at 1 MiB.
    (
      trap '' XFSZ
      ulimit -f 1024
      "$scripts/save-run" "$build" "$thirty_one_node_second" "$work/out/run.txt" \
        >"$work/said.txt" 2>"$work/errors.txt"
    )
    status=$?
    refusal=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    expect_eq "save-run status" 1 "$status"
    expect_eq "save-run standard output" "" "$(cat "$work/said.txt")"
    said=$(cat "$work/errors.txt")
    start="make save: the run at second $thirty_one_node_second (31 nodes) writes"
    start+=" 4,285,575,868,267 bytes (4.29 TB), more than the "
    end=" free in $work/out; nothing was written"
    free_text=${said#"$start"}
    free_text=${free_text%"$end"}
    # The free space changes as others write: only its form is checked.
    if [ "$start$free_text$end" != "$said" ] ||
      ! [[ $free_text =~ ^[0-9]{1,3}(,[0-9]{3})*\ bytes\ \([0-9.]+\ [kMGTPE]?B\)$ ]]; then
      fail "refusal: $said"
    fi
    expect_empty_folder "$work/out"
    if ! awk -v refusal="$refusal" -v baseline="$baseline" 'BEGIN { exit !(refusal < 10 * baseline) }'; then
      fail "the refusal took ${refusal}s, the save of a one-node run ${baseline}s"
    fi
    ;;

  # A write that fails midway (the file size limit stands in for a disk
  # that fills up anyway) is reported with status 1; the partial output is
  # removed and a file already there under the name is left as it was.
  FailedWriteKeepsNothing)
    mkdir "$work/out"
    printf 'kept\n' >"$work/out/run.txt"
    (
      trap '' XFSZ
      ulimit -f 1024
      "$scripts/save-run" "$build" "$sixteen_node_second" "$work/out/run.txt" \
        >/dev/null 2>"$work/errors.txt"
    )
    expect_eq "save-run status" 1 "$?"
    expect_eq "save-run standard error" "list_hanoi: write error: File too large
make save: list_hanoi ended with status 4; the partial output was removed, nothing was kept" \
      "$(cat "$work/errors.txt")"
    expect_eq "files in the folder" "run.txt" "$(ls -A "$work/out")"
    expect_eq "the file already there" "kept" "$(cat "$work/out/run.txt")"
    ;;

  # On a terminal, standard error shows the progress line: the bar, the
  # share written, and the bytes written of the total.
  ProgressOnTerminal)
    if ! command -v script >/dev/null; then
      fail "script(1) is needed for this test: install the Debian package bsdutils"
    else
      SHELL=/bin/sh script -qefc "$(printf '%q ' "$scripts/save-run" "$build" \
        "$sixteen_node_second" "$work/run.txt")" /dev/null >"$work/terminal.txt" </dev/null
      expect_eq "save-run status" 0 "$?"
      if ! grep -qE $'\r\\[[#-]{10,40}\\] +[0-9]+% [0-9.]+ [kMG]?B of 82\\.6 MB' "$work/terminal.txt"; then
        fail "no progress line on the terminal: $(head -c 600 "$work/terminal.txt" | od -c | head -20)"
      fi
    fi
    ;;

  # AT is needed, and must be a number of seconds.
  RefusesBadSecond)
    mkdir "$work/here"
    for at in '' 12x; do
      (cd "$work/here" && "$scripts/save-run" "$build" "$at") >/dev/null 2>"$work/errors.txt"
      expect_eq "save-run status for AT=$at" 2 "$?"
      if ! grep -q '^make save: AT' "$work/errors.txt"; then
        fail "AT=$at: $(cat "$work/errors.txt")"
      fi
    done
    expect_empty_folder "$work/here"
    ;;

  *)
    printf 'scripts_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

[ "$failures" -eq 0 ]
