#!/usr/bin/env bash
# save_test.sh: the tests of the subcommand save (scripts/save-run): the run
# kept whole, the files that it refuses or replaces, and how it ends when it
# cannot go on.
# Each case is one CTest test, run against the programs of a build folder
# with the clock fixed by its clock fixer (test_lib.sh).
# usage: save_test.sh CASE BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=test_lib.sh
. "${BASH_SOURCE[0]%/*}/test_lib.sh" "$@"

case $case in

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
  # an empty list's run ends with status 6 and is kept as well. A relative
  # OUT names a file below the current folder, whatever CDPATH names.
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
    mkdir -p "$work/here/sub" "$work/elsewhere/sub"
    (cd "$work/here" && CDPATH=$work/elsewhere "$cmd" save --at "$empty_second" --out sub/run.txt \
      >/dev/null)
    expect_eq "save into sub/ with CDPATH set, status" 0 "$?"
    expect_eq "files in sub/" run.txt "$(ls -A "$work/here/sub")"
    expect_empty_folder "$work/elsewhere/sub"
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

  # As root, the file replaced keeps its owner and group, as linked-demos(1)
  # says, and its whole mode: a change of owner made after the mode would
  # clear its set-user-ID bit.
  ReplacesKeepingOwner)
    if [ "$EUID" -ne 0 ]; then
      skip "only root gives a file to another owner"
    fi
    mkdir "$work/out"
    printf 'old\n' >"$work/out/run.txt"
    chown 65534:65534 "$work/out/run.txt"
    chmod 4640 "$work/out/run.txt"
    "$cmd" save --at "$one_node_second" --out "$work/out/run.txt" >/dev/null 2>"$work/errors.txt"
    expect_eq "save status" 0 "$?"
    expect_eq "save standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "owner, group and mode" "65534:65534 4640" "$(stat -c '%u:%g %a' "$work/out/run.txt")"
    [ "$(head -c 9 "$work/out/run.txt")" = Generated ] || fail "the file replaced does not hold the run"
    ;;

  # As an ordinary user (the user nobody when the suite runs as root), in
  # a folder of their own: their own file of mode 444 or 000 is replaced,
  # its mode kept, as linked-demos(1) says, since the partial file is
  # writable while the program writes and takes the mode at the end. An
  # unwritable TMPDIR stops run and draw before anything is shown or made,
  # with one line that names TMPDIR and what is wrong with it. As root, the
  # command is the build installed where nobody can reach it.
  AsOrdinaryUser)
    command_for_ordinary_user
    direct_run "$one_node_second" "$work/direct.txt" 1
    mkdir "$work/out" "$work/tmp"
    chmod 555 "$work/tmp"
    if [ "$EUID" -eq 0 ]; then
      chown 65534:65534 "$work/out"
    fi
    for mode in 444 000; do
      file=$work/out/run-$mode.txt
      # shellcheck disable=SC2016 # the arguments of sh -c
      as_ordinary_user sh -c 'printf "old\n" >"$1" && chmod "$2" "$1"' sh "$file" "$mode"
      as_ordinary_user "$cmd" save --at "$one_node_second" --out "$file" >"$work/said.txt" \
        2>"$work/errors.txt"
      expect_eq "save over mode $mode, status" 0 "$?"
      expect_eq "save over mode $mode, standard error" "" "$(cat "$work/errors.txt")"
      expect_eq "save over mode $mode, first line" \
        "=== list_hanoi at second $one_node_second: 1 node, $(in_groups "$(stat -c %s "$work/direct.txt")") bytes (1.14 kB), into $file (replacing the file there, its mode $mode kept)" \
        "$(head -n 1 "$work/said.txt")"
      expect_eq "mode $mode kept" "$mode" "$(stat -c %04a "$file" | cut -c 2-)"
      if ! cmp -s <(masked "$work/direct.txt") <(masked "$file"); then
        fail "the file of mode $mode does not hold the run"
      fi
    done
    expect_eq "files in the folder" "run-000.txt run-444.txt" "$(cd "$work/out" && echo *)"
    for sub in run draw; do
      out=()
      if [ "$sub" = draw ]; then
        out=(--out "$work/out/pictures")
      fi
      TMPDIR=$work/tmp as_ordinary_user "$cmd" "$sub" --at "$one_node_second" "${out[@]}" \
        >"$work/said.txt" 2>"$work/errors.txt"
      expect_eq "$sub with an unwritable TMPDIR, status" 1 "$?"
      expect_eq "$sub with an unwritable TMPDIR, standard error" \
        "linked-demos $sub: cannot make a temporary folder in TMPDIR=$work/tmp: Permission denied" \
        "$(cat "$work/errors.txt")"
      expect_eq "$sub with an unwritable TMPDIR, standard output" "" "$(cat "$work/said.txt")"
    done
    expect_eq "files in the folder after run and draw" "run-000.txt run-444.txt" \
      "$(cd "$work/out" && echo *)"
    ;;

  # A name that is not a regular file is refused before anything runs, and
  # is left as it was: each kind of file that a save must not replace, a
  # link to one and a link to nothing, a folder and a missing one. Each is
  # the case's own: as root, the device is a node made in its folder, as
  # /dev/null is, so that a save that went wrong would replace only that.
  RefusesWhatIsNoRegularFile)
    mkdir "$work/out" "$work/folder"
    mkfifo "$work/out/fifo"
    ln -s "$work/out/nothing" "$work/out/dangling"
    kept="dangling fifo"
    devices=
    if [ "$EUID" -eq 0 ] && mknod "$work/out/null" c 1 3; then
      ln -s null "$work/out/to-null"
      kept="dangling fifo null to-null"
      devices="$work/out/null|2|--out $work/out/null is a character special file, not a regular file; nothing was written
$work/out/to-null|2|--out $work/out/to-null names $work/out/null, which is a character special file, not a regular file; nothing was written"
    else
      printf 'no device of its own can be made here: the device rows are left out\n'
    fi
    while IFS='|' read -r out status said; do
      [ -n "$out" ] || continue
      before=$(ls -ld --time-style=+ "$out" 2>&1)
      "$cmd" save --at "$one_node_second" --out "$out" >"$work/said.txt" 2>"$work/errors.txt"
      expect_eq "save status for $out" "$status" "$?"
      expect_eq "save standard error for $out" "linked-demos save: $said" "$(cat "$work/errors.txt")"
      expect_eq "save standard output for $out" "" "$(cat "$work/said.txt")"
      expect_eq "$out after the save" "$before" "$(ls -ld --time-style=+ "$out" 2>&1)"
    done <<END
$devices
$work/out/fifo|2|--out $work/out/fifo is a fifo, not a regular file; nothing was written
$work/out/dangling|2|--out $work/out/dangling is a symbolic link to nothing, not a regular file; nothing was written
$work/folder|2|--out $work/folder is a directory, not a regular file; nothing was written
$work/missing/|2|--out $work/missing/ ends with a slash, as a folder does, not a regular file; nothing was written
$work/missing/run.txt|1|there is no folder $work/missing to write $work/missing/run.txt into
END
    expect_eq "files in the folder" "$kept" "$(cd "$work/out" && echo *)"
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

  # Standard error a non-blocking pipe, already full, whose reader starts
  # late: the messages of a save whose write fails midway (the file size
  # limit) wait for room and arrive whole, after the bytes that filled it,
  # as they do on a blocking one, with status 1.
  NonBlockingErrors)
    command -v perl >/dev/null || { fail "perl (Debian's perl-base) is needed"; finish; exit; }
    mkdir "$work/out"
    (
      trap '' XFSZ
      ulimit -f 1024
      # shellcheck disable=SC2016 # the arguments of bash -c
      perl "$tests/nonblocking.pl" full "$work/count" bash -c 'exec "$@" 2>&1 >"$0"' \
        "$work/said.txt" "$cmd" save --at "$sixteen_node_second" --out "$work/out/run.txt" |
        { sleep 0.2 && cat; } >"$work/errors.txt"
      exit "${PIPESTATUS[0]}"
    )
    expect_eq "save status" 1 "$?"
    expect_eq "save standard error after the filler" "list_hanoi: write error: File too large
linked-demos save: list_hanoi ended with status 4; the partial output was removed, nothing was kept" \
      "$(tail -c +"$(($(cat "$work/count") + 1))" "$work/errors.txt")"
    expect_eq "files in the folder" "" "$(ls -A "$work/out")"
    ;;

  # The command's own output full (a full device, as /dev/full is, of the
  # case's own where it can make one): a clear line and status 1 before
  # anything is written.
  OwnOutputFails)
    mkdir "$work/out"
    full=/dev/full
    if [ "$EUID" -eq 0 ] && mknod "$work/full" c 1 7 && { : >"$work/full"; } 2>/dev/null; then
      full=$work/full
    fi
    "$cmd" save --at "$one_node_second" --out "$work/out/run.txt" >"$full" 2>"$work/errors.txt"
    expect_eq "save status" 1 "$?"
    expect_eq "save standard error" \
      "linked-demos save: standard output could not be written (No space left on device); nothing was written" \
      "$(cat "$work/errors.txt")"
    expect_empty_folder "$work/out"
    ;;

  # A save stopped while it writes (a 21-node run, 3.2 GB) stops its
  # program, removes what was written and ends with the status of its
  # signal; the file size limit bounds what a save that went on could write.
  # The program is the process whose standard output is the partial file.
  InterruptKeepsNothing)
    mkdir "$work/out"
    (
      trap '' XFSZ
      ulimit -f 262144
      # The suite may run with SIGTERM ignored: env gives it back.
      exec env --default-signal=TERM "$cmd" save --at "$twenty_one_node_second" \
        --out "$work/out/run.txt" >/dev/null 2>"$work/errors.txt"
    ) &
    saver=$!
    writer=
    for _ in $(seq 500); do
      partial=("$work"/out/run.txt.*.partial)
      writer=$(writers_into "$work/out")
      if [ -n "$writer" ] && [ -s "${partial[0]}" ]; then
        break
      fi
      sleep 0.01
    done
    if [ -z "$writer" ]; then
      fail "no list_hanoi writing the save"
    fi
    kill -TERM "$saver"
    wait "$saver"
    expect_eq "save status" 143 "$?"
    expect_eq "save standard error" "" "$(cat "$work/errors.txt")"
    expect_empty_folder "$work/out"
    if [ -n "$writer" ] && still_runs "$writer"; then
      fail "list_hanoi ($writer) still runs after the save was stopped"
      kill "$writer"
    fi
    ;;

  # SIGINT or a hang-up reaching a save in its first moments, from the
  # start of the command's own shell, before any trap of it could be set,
  # to its program's first writes: each ends the save with the status that
  # linked-demos(1) gives (130 for SIGINT, 129 for a hang-up), with nothing
  # said, and leaves the file already there as it was, no partial file
  # beside it and no program writing. Then a SIGINT that comes while the
  # command waits for a command substitution whose output has ended, which
  # bash drops unless the process that gets it waits for a job: a stat of
  # the case's own, asked for the file system's block size, closes its
  # output and stays a while. The file size limit bounds what a save that
  # went on could write.
  EarlySignalKeepsFile)
    mkdir "$work/out" "$work/slow"
    printf 'old\n' >"$work/out/run.txt"
    declare -A wanted=([INT]=130 [HUP]=129)
    start_save() {
      (
        trap '' XFSZ
        ulimit -f 1048576
        # A shell's asynchronous command ignores SIGINT, and the suite may
        # run with SIGHUP ignored: env gives both their default.
        exec env --default-signal=INT,HUP "$@" "$cmd" save --at "$twenty_one_node_second" \
          --out "$work/out/run.txt" >/dev/null 2>"$work/errors.txt"
      ) &
      saver=$!
    }
    # Whether the save, ended with status $3 where $2 is wanted, has left
    # everything as it was; $1 says when.
    expect_file_kept() {
      expect_eq "status, $1" "$2" "$3"
      expect_eq "standard error, $1" "" "$(cat "$work/errors.txt")"
      expect_eq "files, $1" run.txt "$(ls -A "$work/out")"
      expect_eq "the file, $1" old "$(cat "$work/out/run.txt")"
      left=$(writers_into "$work/out")
      if [ -n "$left" ]; then
        fail "$1: list_hanoi still writes: $left"
        # shellcheck disable=SC2086 # one word a process
        kill $left
      fi
    }
    for signal in INT HUP; do
      for delay in 0 0.002 0.005 0.01 0.02 0.04 0.07 0.1; do
        start_save
        # The delay runs from the start of the command's own shell, the first
        # bash that the process runs.
        for _ in $(seq 20000); do
          words=()
          mapfile -d '' -t words <"/proc/$saver/cmdline" 2>/dev/null
          if [ "${words[0]:-}" = bash ]; then
            break
          fi
        done
        sleep "$delay"
        kill -s "$signal" "$saver"
        # A save that a signal kills is no news: the shell's note of it is dropped.
        wait "$saver" 2>/dev/null
        expect_file_kept "SIG$signal after ${delay}s" "${wanted[$signal]}" "$?"
      done
    done
    # shellcheck disable=SC2016 # the stand-in's own words
    printf '#!/bin/sh\n%s "$@"\ncase "$*" in *"-f -c %%S"*)\n  exec >&-\n  : >"%s"\n  sleep 0.3 ;;\nesac\n' \
      "$(type -P stat)" "$work/closed" >"$work/slow/stat"
    chmod +x "$work/slow/stat"
    start_save PATH="$work/slow:$PATH"
    for _ in $(seq 500); do
      [ -e "$work/closed" ] && break
      sleep 0.01
    done
    kill -s INT "$saver"
    wait "$saver" 2>/dev/null
    expect_file_kept "SIGINT during a command substitution's end" 130 "$?"
    ;;

  # On a terminal, standard error shows the progress line (the bar, the
  # share written, and the bytes written of the total); standard output,
  # here a file, gets the two lines of the save and nothing of the bar.
  ProgressOnTerminal)
    if ! command -v script >/dev/null; then
      fail "script(1) is needed for this test: install the Debian package bsdutils"
    else
      SHELL=/bin/sh script -qefc "$(printf '%q ' "$cmd" save --at "$sixteen_node_second" \
        --out "$work/run.txt") >$(printf '%q' "$work/said.txt")" "$work/typescript" >"$work/terminal.txt" \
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

  *)
    printf 'save_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

finish
