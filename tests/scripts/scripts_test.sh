#!/usr/bin/env bash
# Tests of the command linked-demos (scripts/linked-demos, as the build
# writes it into its bin folder) and of what it runs (scripts/run-demos,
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
export DEMOS_BIN=$build/bin DEMOS_LIB=$build/lib
cmd=$build/bin/linked-demos
export LC_ALL=C
# Nothing of the caller's reaches the runs: no notes file of its own, no
# words of a make target.
unset PRELOAD_NOTES DEMOS_SAY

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

# A scratch folder whose path holds a blank, as a user's may. The loader
# cannot search a folder whose path holds a colon or a semicolon, nor a PATH
# name one with a colon: under such a TMPDIR the folder is made in the build
# folder.
parent=${TMPDIR:-/tmp}
if [[ $parent == *[:\;]* ]]; then
  parent=$build
fi
work=$(mktemp -d "$parent/scripts test.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# The bytes in groups of three, as the scripts show them.
in_groups() {
  sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta' <<<"$1"
}

# The whole output of list_hanoi at second $1 into the file $2, straight
# from the program with the clock fixer preloaded; the run must draw $3
# nodes, which also shows that the fixer loaded.
direct_run() {
  check_fixer "$program" || exit 1
  on_fixed_clock "$1" "$program" >"$2"
  local length
  length=$(grep -m 1 '^Length of linked list is: ' "$2")
  if [ "${length##*: }" != "$3" ]; then
    printf 'FAIL: second %s draws %s nodes, not %s\n' "$1" "${length##*: }" "$3" >&2
    exit 1
  fi
}

# The output of list_hanoi at second $1 on the fixed clock, its errors
# dropped (a reader that leaves early ends it).
on_fixed_clock_at() {
  on_fixed_clock "$1" "$program" 2>/dev/null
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
      expect_eq "size of the run at $second" \
        "$nodes $(stat -c %s "$work/run.txt") exact $(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))" \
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

  # A nine-node run (5,000 lines) is cut after exactly its first 300 lines,
  # those the program writes first, and the cut line gives the size of the
  # whole run as the program writes it: a cut one line off, or a size
  # counted wrong, fails here.
  CutLineGivesWholeSize)
    direct_run "$nine_node_second" "$work/run.txt" 9
    bytes=$(stat -c %s "$work/run.txt")
    "$cmd" run --at "$nine_node_second" >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run status" 0 "$?"
    expect_eq "run standard error" "" "$(cat "$work/errors.txt")"
    # The lines between list_hanoi's heading and the blank line before the
    # cut line.
    awk '/^=== list_hanoi stopped/ { exit } shown { if (held) print line; line = $0; held = 1 }
      /^=== list_hanoi at second / { shown = 1 }' "$work/shown.txt" >"$work/cut.txt"
    if ! masked "$work/cut.txt" | cmp -s - <(head -n 300 "$work/run.txt" | masked /dev/stdin); then
      fail "the lines shown are not the run's first 300: $(wc -l <"$work/cut.txt") lines"
    fi
    expect_eq "cut line" \
      "=== list_hanoi stopped after its first 300 lines: its 9 nodes make 542 displays, $(in_groups "$bytes") bytes (489 kB) in all." \
      "$(grep '^=== list_hanoi stopped' "$work/shown.txt")"
    expect_eq "keeping line" \
      "=== To keep the whole run in a file: linked-demos save --at $nine_node_second" \
      "$(grep '^=== To keep' "$work/shown.txt")"
    ;;

  # An empty list (status 6, documented) passes, and its closing line names
  # a command that gives a run with nodes, here as make names it; that
  # command's run draws them.
  EmptyListNamesRunWithNodes)
    DEMOS_SAY='make run' "$cmd" run --at "$empty_second" >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run status" 0 "$?"
    expect_eq "run standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "closing line" \
      "=== list_hanoi exited with status 6 (the random list was empty; make run NODES=4 shows a run of four nodes)" \
      "$(grep '^=== list_hanoi exited' "$work/shown.txt")"
    "$cmd" run --nodes 4 >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run --nodes 4 status" 0 "$?"
    expect_eq "run --nodes 4 length" "Length of linked list is: 4" \
      "$(grep '^Length of linked list is: ' "$work/shown.txt")"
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
          "$cmd" run --at "$sixteen_node_second" 2>"$work/errors.txt" |
            head -n "$lines" >/dev/null
          exit "${PIPESTATUS[0]}"
        )
        expect_eq "run status, $lines lines read, SIGPIPE $pipe" 0 "$?"
        expect_eq "run standard error, $lines lines read, SIGPIPE $pipe" "" \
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
    "$cmd" save --at "$sixteen_node_second" --out "$out" >"$work/said.txt" 2>"$work/errors.txt"
    expect_eq "save status" 0 "$?"
    expect_eq "save standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "save standard output" \
      "=== list_hanoi at second $sixteen_node_second: 16 nodes, $(in_groups "$bytes") bytes (82.6 MB), into $out
=== $(in_groups "$bytes") bytes (82.6 MB) written to $out" "$(cat "$work/said.txt")"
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
      cd "$work/here" && "$cmd" save --at "$empty_second" >/dev/null
    )
    expect_eq "save status" 0 "$?"
    if ! cmp -s "$work/direct.txt" "$work/here/list_hanoi-$empty_second.txt"; then
      fail "list_hanoi-$empty_second.txt is not the empty list's run"
    fi
    expect_eq "permissions" 664 "$(stat -c %a "$work/here/list_hanoi-$empty_second.txt")"
    ;;

  # A save stopped while it writes (a 21-node run, 3.2 GB) stops its
  # program, removes what was written and ends with the status of its
  # signal; the file size limit bounds what a save that went on could write.
  # The program's own process id comes from the clock fixer's note.
  InterruptKeepsNothing)
    mkdir "$work/out"
    : >"$work/notes"
    (
      trap '' XFSZ
      ulimit -f 262144
      PRELOAD_NOTES=$work/notes exec "$cmd" save --at "$twenty_one_node_second" \
        --out "$work/out/run.txt" >/dev/null 2>"$work/errors.txt"
    ) &
    saver=$!
    for _ in $(seq 500); do
      partial=("$work"/out/run.txt.*.partial)
      if [ -s "${partial[0]}" ]; then
        break
      fi
      sleep 0.01
    done
    writer=$(sed -n "s|^\[\([0-9]*\) $program\] fixed_time: clock read as .*|\1|p" "$work/notes" |
      tail -n 1)
    if [ -z "$writer" ] || ! kill -0 "$writer" 2>/dev/null; then
      fail "no list_hanoi writing the save: $(cat "$work/notes")"
    fi
    kill -TERM "$saver"
    wait "$saver"
    expect_eq "save status" 143 "$?"
    expect_eq "save standard error" "" "$(cat "$work/errors.txt")"
    expect_empty_folder "$work/out"
    if [ -n "$writer" ] && kill -0 "$writer" 2>/dev/null; then
      fail "list_hanoi ($writer) still runs after the save was stopped"
      kill "$writer"
    fi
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
    "$cmd" save --at "$one_node_second" --out "$work/one.txt" >/dev/null
    baseline=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    start=$EPOCHREALTIME
    # A refusal that failed would write until the disk is full: the file
    # size limit stops it at 1 MiB.
    (
      trap '' XFSZ
      ulimit -f 1024
      "$cmd" save --at "$thirty_one_node_second" --out "$work/out/run.txt" \
        >"$work/said.txt" 2>"$work/errors.txt"
    )
    status=$?
    refusal=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    expect_eq "save status" 1 "$status"
    expect_eq "save standard output" "" "$(cat "$work/said.txt")"
    said=$(cat "$work/errors.txt")
    start="linked-demos save: the run at second $thirty_one_node_second (31 nodes) writes"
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

  # df pads small figures with blanks ("    0", " 8192"): with a df that
  # answers so, a one-node run fits in 8,192 bytes and is kept, and with 0
  # bytes free it is refused naming them.
  ReadsPaddedFreeSpace)
    mkdir "$work/bin" "$work/out"
    for free in 8192 0; do
      printf '#!/bin/sh\nprintf "%%s\\n" " Avail" "%5s"\n' "$free" >"$work/bin/df"
      chmod +x "$work/bin/df"
      PATH=$work/bin:$PATH "$cmd" save --at "$one_node_second" --out "$work/out/$free.txt" \
        >/dev/null 2>"$work/errors.txt"
      status=$?
      if [ "$free" = 0 ]; then
        expect_eq "save status, $free free" 1 "$status"
        [[ $(cat "$work/errors.txt") == *"more than the 0 bytes free in $work/out; nothing was written" ]] ||
          fail "$free free: $(cat "$work/errors.txt")"
      else
        expect_eq "save status, $free free" 0 "$status"
        expect_eq "save standard error, $free free" "" "$(cat "$work/errors.txt")"
      fi
    done
    expect_eq "files kept" "8192.txt" "$(ls -A "$work/out")"
    ;;

  # A write that fails midway (the file size limit stands in for a disk
  # that fills up anyway) is reported with status 1, after the program's own
  # message, which no full TMPDIR can lose: TMPDIR names no folder here. The
  # partial output is removed and a file already there under the name is
  # left as it was.
  FailedWriteKeepsNothing)
    mkdir "$work/out"
    printf 'kept\n' >"$work/out/run.txt"
    (
      trap '' XFSZ
      ulimit -f 1024
      TMPDIR=$work/none "$cmd" save --at "$sixteen_node_second" --out "$work/out/run.txt" \
        >/dev/null 2>"$work/errors.txt"
    )
    expect_eq "save status" 1 "$?"
    expect_eq "save standard error" "list_hanoi: write error: File too large
linked-demos save: list_hanoi ended with status 4; the partial output was removed, nothing was kept" \
      "$(cat "$work/errors.txt")"
    expect_eq "files in the folder" "run.txt" "$(ls -A "$work/out")"
    expect_eq "the file already there" "kept" "$(cat "$work/out/run.txt")"
    ;;

  # The command's own output full (/dev/full): a clear line and status 1
  # before anything is written.
  OwnOutputFails)
    mkdir "$work/out"
    "$cmd" save --at "$one_node_second" --out "$work/out/run.txt" >/dev/full 2>"$work/errors.txt"
    expect_eq "save status" 1 "$?"
    expect_eq "save standard error" \
      "linked-demos save: standard output could not be written (No space left on device); nothing was written" \
      "$(cat "$work/errors.txt")"
    expect_empty_folder "$work/out"
    ;;

  # A name that is not a regular file is refused before anything runs, and
  # is left as it was: each kind of file that a save must not replace, a
  # link to one and a link to nothing, a folder and a missing one.
  RefusesWhatIsNoRegularFile)
    mkdir "$work/out" "$work/folder"
    mkfifo "$work/out/fifo"
    ln -s /dev/null "$work/out/to-null"
    ln -s "$work/out/nothing" "$work/out/dangling"
    while IFS='|' read -r out status said; do
      before=$(ls -ld --time-style=+ "$out" 2>&1)
      "$cmd" save --at "$one_node_second" --out "$out" >"$work/said.txt" 2>"$work/errors.txt"
      expect_eq "save status for $out" "$status" "$?"
      expect_eq "save standard error for $out" "linked-demos save: $said" "$(cat "$work/errors.txt")"
      expect_eq "save standard output for $out" "" "$(cat "$work/said.txt")"
      expect_eq "$out after the save" "$before" "$(ls -ld --time-style=+ "$out" 2>&1)"
    done <<END
/dev/null|2|--out /dev/null is a character special file, not a regular file; nothing was written
$work/out/fifo|2|--out $work/out/fifo is a fifo, not a regular file; nothing was written
$work/out/to-null|2|--out $work/out/to-null names /dev/null, which is a character special file, not a regular file; nothing was written
$work/out/dangling|2|--out $work/out/dangling is a symbolic link to nothing, not a regular file; nothing was written
$work/folder|2|--out $work/folder is a directory, not a regular file; nothing was written
$work/missing/|2|--out $work/missing/ ends with a slash, as a folder does, not a regular file; nothing was written
$work/missing/run.txt|1|there is no folder $work/missing to write $work/missing/run.txt into
END
    expect_eq "files in the folder" "dangling fifo to-null" "$(cd "$work/out" && echo *)"
    ;;

  # A regular file already there is replaced with its mode kept (640, which
  # no umask gives), and the first line says so; through a link, the file it
  # names is replaced and the link stays; another name of the file keeps
  # what it held.
  ReplacesKeepingMode)
    direct_run "$one_node_second" "$work/direct.txt" 1
    mkdir "$work/out"
    printf 'old\n' >"$work/out/run.txt"
    chmod 640 "$work/out/run.txt"
    ln "$work/out/run.txt" "$work/out/other-name.txt"
    ln -s run.txt "$work/out/link"
    "$cmd" save --at "$one_node_second" --out "$work/out/link" >"$work/said.txt" 2>"$work/errors.txt"
    expect_eq "save status" 0 "$?"
    expect_eq "save standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "first line" "=== list_hanoi at second $one_node_second: 1 node, $(in_groups "$(stat -c %s "$work/direct.txt")") bytes (1.14 kB), into $work/out/run.txt (replacing the file there, its mode 640 kept; its 1 other name keeps what it held)" \
      "$(head -n 1 "$work/said.txt")"
    expect_eq "mode" 640 "$(stat -c %a "$work/out/run.txt")"
    expect_eq "the link" run.txt "$(readlink "$work/out/link")"
    expect_eq "the other name" old "$(cat "$work/out/other-name.txt")"
    if ! masked "$work/direct.txt" | cmp -s - <(masked "$work/out/run.txt"); then
      fail "the file replaced does not hold the run"
    fi
    ;;

  # On a terminal, standard error shows the progress line (the bar, the
  # share written, and the bytes written of the total); standard output,
  # here a file, gets the two lines of the save and nothing of the bar.
  ProgressOnTerminal)
    if ! command -v script >/dev/null; then
      fail "script(1) is needed for this test: install the Debian package bsdutils"
    else
      SHELL=/bin/sh script -qefc "$(printf '%q ' "$cmd" save --at "$sixteen_node_second" \
        --out "$work/run.txt") >$(printf '%q' "$work/said.txt")" /dev/null >"$work/terminal.txt" \
        </dev/null
      expect_eq "save status" 0 "$?"
      if ! grep -qE $'\r\\[[#-]{10,40}\\] +[0-9]+% [0-9.]+ [kMG]?B of 82\\.6 MB' "$work/terminal.txt"; then
        fail "no progress line on the terminal: $(head -c 600 "$work/terminal.txt" | od -c | head -20)"
      fi
      bytes=$(in_groups "$(stat -c %s "$work/run.txt")")
      expect_eq "standard output" "=== list_hanoi at second $sixteen_node_second: 16 nodes, $bytes bytes (82.6 MB), into $work/run.txt
=== $bytes bytes (82.6 MB) written to $work/run.txt" "$(cat "$work/said.txt")"
    fi
    ;;

  # save needs --at or --nodes, and AT (as make names it) must be a number
  # of seconds; nothing is written.
  RefusesBadSecond)
    mkdir "$work/here"
    now='[0-9]+'
    while IFS='|' read -r say at said; do
      (cd "$work/here" && DEMOS_SAY=$say "$cmd" save ${at:+--at "$at"}) >/dev/null \
        2>"$work/errors.txt"
      expect_eq "save status for AT=$at" 2 "$?"
      if ! [[ $(cat "$work/errors.txt") =~ ^$said$ ]]; then
        fail "AT=$at: $(cat "$work/errors.txt")"
      fi
    done <<END
make save||make save: AT=<seconds> or NODES=<n> names the run to keep, such as make save AT=$now or make save NODES=5
make save|12x|make save: AT takes a number of seconds since the epoch, such as AT=$now
||linked-demos save: --at <seconds> or --nodes <n> names the run to keep, such as linked-demos save --at $now or linked-demos save --nodes 5
END
    expect_empty_folder "$work/here"
    ;;

  # Every bad option or value is named on one line, with status 2 and
  # nothing run; under make's words the options are named as make's
  # variables. Each row: the words (DEMOS_SAY), the arguments (one a
  # field, split at commas), the status, the line (a pattern: # is any
  # number).
  Options)
    mkdir "$work/here"
    while IFS='|' read -r say args status said; do
      IFS=, read -r -a words <<<"$args"
      (cd "$work/here" && DEMOS_SAY=$say "$cmd" "${words[@]}") >"$work/said.txt" \
        2>"$work/errors.txt"
      expect_eq "status of [$args]" "$status" "$?"
      pattern=${said//#/[0-9]+}
      if ! [[ $(cat "$work/errors.txt") =~ ^$pattern$ ]]; then
        fail "[$args]: $(cat "$work/errors.txt")"
      fi
      expect_eq "standard output of [$args]" "" "$(cat "$work/said.txt")"
    done <<END
|walk|2|linked-demos: no subcommand walk \(run, save, watch or draw; linked-demos --help tells more\)
|run,--at,12x|2|linked-demos run: --at takes a number of seconds since the epoch, such as --at #
|run,--at=1e9|2|linked-demos run: --at takes a number of seconds since the epoch, such as --at #
|run,--at,1234567890123456789|2|linked-demos run: --at 1234567890123456789 is out of range: --at takes a number of seconds since the epoch from 0 to 999999999999999999
|run,--nodes,four|2|linked-demos run: --nodes takes a number of nodes, such as --nodes 4
|run,--nodes|2|linked-demos run: --nodes needs a value
|run,--out,x|2|linked-demos run: no option --out for run \(linked-demos --help lists them\)
|run,4|2|linked-demos run: no option 4 for run \(linked-demos --help lists them\)
|save,--at,1767225600,--force|2|linked-demos save: no option --force for save \(linked-demos --help lists them\)
|save,--at,1767225600,--out=|2|linked-demos save: --out names nothing
|watch,--delay,1s|2|linked-demos watch: --delay takes a number of seconds, such as --delay 0.5
|watch,--force=1|2|linked-demos watch: --force is a switch: --force turns it on
|draw,--at,1767225600,--delay,1|2|linked-demos draw: no option --delay for draw \(linked-demos --help lists them\)
make run|run,--nodes,x|2|make run: NODES takes a number of nodes, such as NODES=4
make watch|watch,--delay,.5|2|make watch: DELAY takes a number of seconds, such as DELAY=0.5
make watch|watch,--force=2|2|make watch: FORCE is a switch: FORCE=1 turns it on
|run,--nodes,60,--at,999999999999999990|1|linked-demos run: no second from 999999999999999990 to 999999999999999999 draws 60 nodes
END
    expect_empty_folder "$work/here"
    # Usage on standard error without a subcommand, on standard output with
    # --help, before or after one; the version.
    "$cmd" >"$work/said.txt" 2>"$work/errors.txt"
    expect_eq "status without a subcommand" 2 "$?"
    expect_eq "usage without a subcommand" "usage: linked-demos SUBCOMMAND [OPTION]..." \
      "$(head -n 1 "$work/errors.txt")"
    for help in --help 'save --help'; do
      # shellcheck disable=SC2086 # the words of the call
      "$cmd" $help >"$work/said.txt" 2>"$work/errors.txt"
      expect_eq "status of $help" 0 "$?"
      expect_eq "usage of $help" "usage: linked-demos SUBCOMMAND [OPTION]..." \
        "$(head -n 1 "$work/said.txt")"
      expect_eq "standard error of $help" "" "$(cat "$work/errors.txt")"
    done
    version=$("$cmd" --version)
    expect_eq "status of --version" 0 "$?"
    [[ $version =~ ^linked-demos\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $version"
    ;;

  # --nodes takes the first second from --at on that draws that many
  # nodes: the oracle runs list_hanoi at each second in turn and reads its
  # length. 0 nodes (the empty list, one draw in four) and 5 (one in
  # sixteen or so) for run and save; 31 (one in 30,000) is found as fast as
  # the first run (under ten times a one-node save beside it) and refused
  # whole.
  FindsSecondOfNodes)
    for nodes in 0 5; do
      for ((second = 1767225600; ; second++)); do
        length=$(on_fixed_clock_at "$second" | grep -m 1 '^Length of linked list is: ')
        if [ "${length##*: }" = "$nodes" ]; then
          break
        fi
      done
      "$cmd" run --nodes "$nodes" --at 1767225600 >"$work/shown.txt" 2>"$work/errors.txt"
      expect_eq "run --nodes $nodes status" 0 "$?"
      expect_eq "run --nodes $nodes heading" \
        "=== list_hanoi at second $second (linked-demos run --at $second replays it)" \
        "$(grep '^=== list_hanoi at' "$work/shown.txt")"
      expect_eq "run --nodes $nodes list_xor's second" \
        "=== list_xor at second $second (linked-demos run --at $second replays it)" \
        "$(grep '^=== list_xor at' "$work/shown.txt")"
      (cd "$work" && "$cmd" save --nodes "$nodes" --at 1767225600 >/dev/null)
      expect_eq "save --nodes $nodes status" 0 "$?"
      [ -f "$work/list_hanoi-$second.txt" ] || fail "save --nodes $nodes kept no list_hanoi-$second.txt"
    done
    mkdir "$work/out"
    start=$EPOCHREALTIME
    "$cmd" save --at "$one_node_second" --out "$work/one.txt" >/dev/null
    baseline=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    start=$EPOCHREALTIME
    "$cmd" save --nodes 31 --at 1767225600 --out "$work/out/run.txt" 2>"$work/errors.txt"
    expect_eq "save --nodes 31 status" 1 "$?"
    taken=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    found=$(sed -n 's/^linked-demos save: the run at second \([0-9]*\) (31 nodes) writes .*/\1/p' \
      "$work/errors.txt")
    if [ -z "$found" ]; then
      fail "save --nodes 31: $(cat "$work/errors.txt")"
    else
      expect_eq "nodes at second $found" "Length of linked list is: 31" \
        "$(on_fixed_clock_at "$found" | grep -m 1 '^Length of linked list is: ')"
    fi
    if ! awk -v taken="$taken" -v baseline="$baseline" 'BEGIN { exit !(taken < 10 * baseline) }'; then
      fail "finding and refusing 31 nodes took ${taken}s, the save of a one-node run ${baseline}s"
    fi
    expect_empty_folder "$work/out"
    ;;

  # The installed command (cmake --install into a prefix whose path holds a
  # blank) finds its programs and its private folder and does what the
  # build's does: the same run of a nine-node second, cut; the same saved
  # one-node run; the same refusal of 31 nodes; a run of three nodes.
  InstalledAsInTree)
    prefix="$work/installed here"
    "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
    installed=$prefix/bin/linked-demos
    declare -A command=([tree]=$cmd [installed]=$installed)
    for where in tree installed; do
      "${command[$where]}" run --at "$nine_node_second" >"$work/run-$where.txt" 2>&1
      expect_eq "$where run status" 0 "$?"
      "${command[$where]}" save --at "$one_node_second" --out "$work/save-$where.txt" >/dev/null 2>&1
      expect_eq "$where save status" 0 "$?"
      # The free space named changes as others write.
      "${command[$where]}" save --at "$thirty_one_node_second" --out "$work/none.txt" 2>&1 |
        sed 's/more than the .* free in/more than the free in/' >"$work/refusal-$where.txt"
      expect_eq "$where save of 31 nodes status" 1 "${PIPESTATUS[0]}"
    done
    for kind in run save refusal; do
      if ! masked "$work/$kind-tree.txt" | cmp -s - <(masked "$work/$kind-installed.txt"); then
        fail "the installed command's $kind differs: $(diff <(masked "$work/$kind-tree.txt") \
          <(masked "$work/$kind-installed.txt") | head -n 5)"
      fi
    done
    "$installed" run --nodes 3 >"$work/shown.txt" 2>&1
    expect_eq "installed run --nodes 3 status" 0 "$?"
    expect_eq "installed run --nodes 3 length" "Length of linked list is: 3" \
      "$(grep '^Length of linked list is: ' "$work/shown.txt")"
    ;;

  # Not one finding of shellcheck in the scripts, the benchmarks' and the
  # tests' scripts.
  ShellcheckClean)
    if ! command -v shellcheck >/dev/null; then
      fail "shellcheck is needed for this test: install the Debian package shellcheck"
    else
      mapfile -t checked < <(grep -lE '^#!/usr/bin/env bash|^# shellcheck shell=bash' \
        "$scripts"/* "$scripts"/../bench/*.sh "$scripts"/../tests/*/*.sh)
      if [ "${#checked[@]}" -lt 8 ]; then
        fail "only ${#checked[@]} scripts found: ${checked[*]}"
      fi
      if ! findings=$(shellcheck -x "${checked[@]}" 2>&1); then
        fail "shellcheck: $findings"
      fi
    fi
    ;;

  # Past 2^53 bytes a size is "about", to three digits; below, exact to the
  # byte. 41 nodes write 5.4 PB and 42 nodes 11 PB, the two sides of 2^53
  # (9.0 PB). The oracle: the displays, 2^n + 2^m - 2, and bounds on the
  # bytes, each display holding every node's cell, as wide as its list line
  # makes it, a footer of 321 bytes and n/3 to n row lines of three cells,
  # those without a node 34 bytes of filler.
  SizeAboutPast2To53)
    for nodes in 41 42; do
      "$cmd" run --nodes "$nodes" --at 1767225600 >"$work/shown.txt" 2>"$work/errors.txt"
      expect_eq "run --nodes $nodes status" 0 "$?"
      cut=$(grep '^=== list_hanoi stopped' "$work/shown.txt")
      line=$(grep -m 1 '] data: \[' "$work/shown.txt")
      # "[node] data: [value] s[tag]|", the node padded to 14 characters.
      rest="] data: [${line#*] data: [}"
      cell=$((16 + ${#rest}))
      pattern="^=== list_hanoi stopped after its first 300 lines: its $nodes nodes make ([0-9,]+) displays, (about [0-9.]+e\+[0-9]+|[0-9,]+) bytes \([0-9.]+ [kMGTPE]B\) in all\.$"
      if ! [[ $cut =~ $pattern ]]; then
        fail "cut line of $nodes nodes: $cut"
        continue
      fi
      shows=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
      expect_eq "displays of $nodes nodes" "$(in_groups "$shows")" "${BASH_REMATCH[1]}"
      size=${BASH_REMATCH[2]}
      if ! awk -v n="$nodes" -v cell="$cell" -v shows="$shows" -v size="$size" 'BEGIN {
          about = sub(/^about /, "", size)
          gsub(/,/, "", size)
          size += 0
          low = shows * (n * cell + 321 + (3 * int((n + 2) / 3) - n) * 34 + int((n + 2) / 3))
          high = shows * (n * cell + 321 + 2 * n * 34 + n) + 100000
          exit !(size >= low * 0.999 && size <= high && (about ? size >= 2 ^ 53 : size < 2 ^ 53))
        }'; then
        fail "the size of $nodes nodes, cells of $cell bytes: $cut"
      fi
    done
    ;;

  # watch and draw are handed their second and options in the form their
  # scripts take, with the programs' folder, the clock fixer's and the
  # words of the messages exported: a copy of the command finds stand-ins
  # for those scripts that print what they got. Without --at or --nodes,
  # watch's second draws 3 to 6 nodes, draw's is now.
  HandsOverToSubcommands)
    mkdir "$work/stand-ins"
    cp "$scripts/demo-lib.sh" "$work/stand-ins/"
    for name in watch-hanoi draw-demos; do
      # shellcheck disable=SC2016 # expanded when the stand-in runs
      printf '#!/usr/bin/env bash\nprintf "%%s " "%s" "$@" "$DEMOS_BIN" "$DEMOS_LIB" "$DEMOS_SAY"\n' \
        "$name" >"$work/stand-ins/$name"
      chmod +x "$work/stand-ins/$name"
    done
    # The folders as single-quoted words (no path here holds a quote).
    sed -e "s|^programs_at=.*|programs_at='$build/bin'|" -e "s|^fixer_at=.*|fixer_at='$build/lib'|" \
      -e "s|^scripts_at=.*|scripts_at='$work/stand-ins'|" "$cmd" >"$work/linked-demos"
    chmod +x "$work/linked-demos"
    tail="$build/bin $build/lib"
    # Each row: the words (DEMOS_SAY), the arguments, split at commas, what
    # the script gets (S the second, when the command picks it), and the
    # number of nodes that second must draw, as a pattern.
    while IFS='|' read -r say args said drawn; do
      IFS=, read -r -a words <<<"$args"
      before=$EPOCHSECONDS
      got=$(cd "$work" && DEMOS_SAY=$say "$work/linked-demos" "${words[@]}" 2>&1)
      expect_eq "status of [$args]" 0 "$?"
      second=$(sed -n 's/^[^ ]* --at \([0-9]*\) .*/\1/p' <<<"$got")
      case $said in
        *S*)
          if [ -z "$second" ]; then
            fail "[$args]: $got"
            continue
          fi
          said=${said//S/$second}
          ;;
      esac
      expect_eq "[$args]" "$said $tail ${say:-linked-demos ${words[0]}} " "$got"
      if [ -n "$drawn" ]; then
        length=$(on_fixed_clock_at "$second" | grep -m 1 '^Length of linked list is: ')
        # shellcheck disable=SC2053 # the row gives a pattern
        [[ ${length##*: } == $drawn ]] || fail "[$args]: second $second draws ${length##*: } nodes"
      fi
      if [ "$args" = draw ] && { [ "$second" -lt "$before" ] || [ "$second" -gt "$EPOCHSECONDS" ]; }; then
        fail "draw's second $second is not now"
      fi
    done <<END
|watch|watch-hanoi --at S --delay 0.25|[3-6]
make watch|watch,--force|watch-hanoi --at S --delay 0.25 --force|[3-6]
|watch,--at,1767225638,--delay=0.5|watch-hanoi --at 1767225638 --delay 0.5|
|watch,--nodes,12,--at,1767225600|watch-hanoi --at S --delay 0.25|12
|draw|draw-demos --at S --out linked-demos-draw-S|
make draw|draw,--nodes,5,--out,pictures|draw-demos --at S --out pictures|5
END
    ;;

  *)
    printf 'scripts_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

[ "$failures" -eq 0 ]
