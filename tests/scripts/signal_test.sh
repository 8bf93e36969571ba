#!/usr/bin/env bash
# signal_test.sh: the tests of how save and draw end at a signal: before
# the file or the page is in place, the command ends with the signal's
# status and leaves everything as it was; once it is in place, with status
# 0 and the line that says so. Nothing is left running, no partial file and
# no folder of the command's.
# Each case is one CTest test, run against the programs of a build folder
# with the clock fixed by its clock fixer (test_lib.sh). TRIES, a third
# argument, is how many signals a case of random moments sends (30); run
# by hand with more, on a loaded machine, it is the proof of the signals'
# handling.
# usage: signal_test.sh CASE BUILD_DIR [TRIES]
# shellcheck source-path=SCRIPTDIR source=test_lib.sh
. "${BASH_SOURCE[0]%/*}/test_lib.sh" "$@"
tries=${3:-30}

declare -A status_of=([INT]=130 [HUP]=129 [TERM]=143)
signals=(INT HUP TERM)

# Starts "$@" in the background as a shell with job control starts a job:
# the leader of a process group of its own, which a Ctrl-C at the terminal
# reaches whole, with SIGINT, SIGHUP and SIGTERM at their default actions,
# or, when $1 is ignored, with SIGINT ignored, as an asynchronous command
# of a shell without job control has it. Every process that the job starts
# has TRY_MARK=$2 in its environment, and writes the counters of a
# coverage build under $2.counters, where a program killed while it writes
# them leaves them torn for no other try. Its outputs go to $work/out.txt
# and $work/errors.txt; sets job to its process id.
start_job() {
  local ignoring=()
  if [ "$1" = ignored ]; then
    ignoring=(--ignore-signal=INT)
  fi
  env --default-signal=INT,HUP,TERM "${ignoring[@]}" TRY_MARK="$2" GCOV_PREFIX="$2.counters" \
    setsid "${@:3}" >"$work/out.txt" 2>"$work/errors.txt" &
  job=$!
}

# Sends the signal $1 to the job $3, or, when $2 is group, to its whole
# process group, as a terminal sends Ctrl-C.
send() {
  if [ "$2" = group ]; then
    kill -s "$1" -- "-$3" 2>/dev/null
  else
    kill -s "$1" "$3" 2>/dev/null
  fi
}

# Fails, saying what $1 left, when any process of the try marked $2 still
# runs (a zombie runs nothing).
expect_nothing_running() {
  local environ process
  for environ in /proc/[0-9]*/environ; do
    process=${environ%/environ}
    if grep -qzxF "TRY_MARK=$2" "$environ" 2>/dev/null && still_runs "${process#/proc/}"; then
      fail "$1: $(tr '\0' ' ' <"$process/cmdline" 2>/dev/null) ($process) still runs"
      kill -KILL "${process#/proc/}" 2>/dev/null
    fi
  done
}

# Sends a signal at a random moment of the job "$@" (started by start_job),
# and at times a second one soon after, and sets said to what happened and
# statuses to the statuses that the signals sent would give (the first's
# and the second's, one of which ends the command when both come before
# its trap runs). The try: the signal (INT, HUP or TERM), sent to the
# process or, as Ctrl-C is, to its whole group; the job started with
# SIGINT ignored when the signal is another; the moment, from 0 to
# $window seconds after the start.
signal_at_random() {
  local signal=${signals[SRANDOM % 3]} target=process ignore=default delay second=''
  local mark=$work/try-$try
  if [ $((SRANDOM % 2)) -eq 1 ]; then
    target=group
  fi
  if [ "$signal" != INT ] && [ $((SRANDOM % 3)) -eq 0 ]; then
    ignore=ignored
  fi
  delay=$(printf '0.%03d' $((SRANDOM % window_ms)))
  start_job "$ignore" "$mark" "$@"
  sleep "$delay"
  send "$signal" "$target" "$job"
  statuses=" ${status_of[$signal]} "
  if [ $((SRANDOM % 4)) -eq 0 ]; then
    second=${signals[SRANDOM % 3]}
    if [ "$ignore" = default ] || [ "$second" != INT ]; then
      sleep "0.00$((SRANDOM % 10))"
      send "$second" "$target" "$job"
      statuses+="${status_of[$second]} "
    fi
  fi
  wait "$job" 2>/dev/null
  status=$?
  said="SIG$signal${second:+ then SIG$second} to the $target after ${delay}s, SIGINT $ignore"
  said+=", status $status"
  expect_nothing_running "$said" "$mark"
}

case $case in

  # A save stopped at any moment, by any of the three signals, to the
  # command alone or to its whole process group as a terminal's Ctrl-C,
  # a second signal at times coming during the cleanup: ended before the
  # rename, it keeps the file already there as it was, says nothing of a
  # run written and ends with the signal's status; ended after it, it holds
  # the whole run, says so, and ends with 0. No partial file is left beside
  # it, no program writing.
  SaveAtAnySignal)
    direct_run "$sixteen_node_second" "$work/direct.txt" 16
    bytes=$(stat -c %s "$work/direct.txt")
    written="=== $(in_groups "$bytes") bytes (82.6 MB) written to $work/out/run.txt"
    mkdir "$work/out"
    start=$EPOCHREALTIME
    "$cmd" save --at "$sixteen_node_second" --out "$work/out/run.txt" >/dev/null
    # The moments run over the whole of a save, and past its end.
    window_ms=$(awk -v start="$start" -v now="$EPOCHREALTIME" \
      'BEGIN { ms = int((now - start) * 1300); print (ms < 20 ? 20 : ms > 999 ? 999 : ms) }')
    kept=0 replaced=0
    for ((try = 1; try <= tries; try++)); do
      printf 'old\n' >"$work/out/run.txt"
      signal_at_random "$cmd" save --at "$sixteen_node_second" --out "$work/out/run.txt"
      expect_eq "$said: standard error" "" "$(cat "$work/errors.txt")"
      expect_eq "$said: files" run.txt "$(ls -A "$work/out")"
      if [ "$status" -eq 0 ]; then
        replaced=$((replaced + 1))
        expect_eq "$said: the last line" "$written" "$(tail -n 1 "$work/out.txt")"
        expect_eq "$said: bytes kept" "$bytes" "$(stat -c %s "$work/out/run.txt")"
        if ! cmp -s <(tail -c 4096 "$work/direct.txt" | masked /dev/stdin) \
          <(tail -c 4096 "$work/out/run.txt" | masked /dev/stdin); then
          fail "$said: the file kept is not the run"
        fi
      else
        kept=$((kept + 1))
        [[ $statuses == *" $status "* ]] || fail "$said: not the status of a signal sent"
        expect_eq "$said: the file" old "$(cat "$work/out/run.txt")"
        if grep -q written "$work/out.txt"; then
          fail "$said: $(cat "$work/out.txt")"
        fi
      fi
    done
    printf '%d tries: %d ended before the rename, %d after\n' "$tries" "$kept" "$replaced"
    ;;

  # The same for a draw, into a folder that holds an earlier draw and a
  # file of the folder's own, or into a folder three levels of which are
  # missing: ended before the page is placed, the folder is as it was, or
  # no level of it is left; after, it holds what a draw into a new folder
  # holds, and the file of its own. Neither the folder that the page is
  # drawn in (in TMPDIR, the case's own) nor the one it is placed from is
  # left.
  DrawAtAnySignal)
    mkdir "$work/tmp" "$work/try"
    export TMPDIR=$work/tmp
    "$cmd" draw --at "$nine_node_second" --out "$work/fresh" >/dev/null
    start=$EPOCHREALTIME
    "$cmd" draw --at "$nine_node_second" --out "$work/timed" >/dev/null
    window_ms=$(awk -v start="$start" -v now="$EPOCHREALTIME" \
      'BEGIN { ms = int((now - start) * 1300); print (ms < 20 ? 20 : ms > 999 ? 999 : ms) }')
    fresh=$(cd "$work/fresh" && ls -A)
    placed=0 kept=0
    for ((try = 1; try <= tries; try++)); do
      rm -rf "$work/try" && mkdir "$work/try"
      if [ $((try % 2)) -eq 0 ]; then
        out=$work/try/new/level/pictures
      else
        out=$work/try/pictures
        "$cmd" draw --at "$six_node_second" --out "$out" >/dev/null
        printf 'mine\n' >"$out/notes.txt"
      fi
      before=$(snapshot "$work/try")
      signal_at_random "$cmd" draw --at "$nine_node_second" --out "$out"
      expect_eq "$said: standard error" "" "$(cat "$work/errors.txt")"
      expect_empty_folder "$work/tmp"
      if [ "$status" -eq 0 ]; then
        placed=$((placed + 1))
        expect_eq "$said: standard output" \
          "linked-demos draw: drew second $nine_node_second into $out/index.html" \
          "$(cat "$work/out.txt")"
        if [ -e "$out/notes.txt" ]; then
          expect_eq "$said: the folder's own file" mine "$(cat "$out/notes.txt")"
        fi
        expect_eq "$said: files" "$fresh" "$(cd "$out" && ls -A -I notes.txt)"
        cmp -s <(masked "$work/fresh/index.html") <(masked "$out/index.html") ||
          fail "$said: the page placed differs"
      else
        kept=$((kept + 1))
        [[ $statuses == *" $status "* ]] || fail "$said: not the status of a signal sent"
        expect_eq "$said: standard output" "" "$(cat "$work/out.txt")"
        expect_eq "$said: what the folder holds" "$before" "$(snapshot "$work/try")"
      fi
    done
    printf '%d tries: %d ended before the page was placed, %d after\n' "$tries" "$kept" "$placed"
    ;;

  # A signal that comes while the file or the page is being put in place
  # (a mv of the case's own holds the rename a while) does not cut it
  # short, nor does a second one: the command ends with status 0 and the
  # line that says what was written, and nothing else is left. Sent to the
  # command alone and to its whole process group, as a Ctrl-C.
  SignalDuringCommit)
    mkdir "$work/bin" "$work/tmp"
    export TMPDIR=$work/tmp
    # The rename of the last step is the only mv with -T in draw and the
    # only one of save.
    cat >"$work/bin/mv" <<END
#!/bin/sh
case "\$*" in
  *-T*|*.partial*) : >"$work/renaming"; sleep 0.3 ;;
esac
exec $(type -P mv) "\$@"
END
    chmod +x "$work/bin/mv"
    while IFS='|' read -r sub signal target; do
      rm -rf "$work/renaming" "$work/out" && mkdir "$work/out"
      printf 'old\n' >"$work/out/run.txt"
      if [ "$sub" = save ]; then
        args=(save --at "$one_node_second" --out "$work/out/run.txt")
        said="=== $(in_groups "$(on_fixed_clock_at "$one_node_second" | wc -c)") bytes (1.14 kB) written to $work/out/run.txt"
      else
        args=(draw --at "$one_node_second" --out "$work/out")
        said="linked-demos draw: drew second $one_node_second into $work/out/index.html"
      fi
      PATH=$work/bin:$PATH start_job default "$work/mark" "$cmd" "${args[@]}"
      for _ in $(seq 1000); do
        [ -e "$work/renaming" ] && break
        sleep 0.01
      done
      [ -e "$work/renaming" ] || fail "$sub: the rename never came"
      send "$signal" "$target" "$job"
      sleep 0.05
      send TERM "$target" "$job"
      wait "$job" 2>/dev/null
      expect_eq "$sub, SIG$signal to the $target while renaming: status" 0 "$?"
      expect_eq "$sub, SIG$signal to the $target while renaming: standard error" "" \
        "$(cat "$work/errors.txt")"
      expect_eq "$sub, SIG$signal to the $target while renaming: last line" "$said" \
        "$(tail -n 1 "$work/out.txt")"
      if [ "$sub" = save ]; then
        expect_eq "$sub: files" run.txt "$(ls -A "$work/out")"
        expect_eq "$sub: the file" Generated "$(head -c 9 "$work/out/run.txt")"
      else
        expect_eq "$sub: files" ".linked-demos-draw index.html run.txt" "$(cd "$work/out" && echo .l* *)"
      fi
      expect_empty_folder "$work/tmp"
      expect_nothing_running "$sub" "$work/mark"
    done <<END
save|HUP|process
save|INT|group
draw|INT|group
draw|TERM|process
END
    ;;

  # The commands that the supervisor runs with the signals held (the last
  # step, the removal of what is left, the terminal's settings given back)
  # each run whole, whatever signals reach their whole group meanwhile, and
  # bash says nothing: a command that got the signals at their default
  # actions would be killed, its work undone and bash's "Terminated" on
  # standard error. A shell of the case's own, in a session of its own,
  # holds the signals and runs $runs commands, each adding a byte to a
  # file, while the case sends SIGTERM, SIGHUP or SIGINT to its group every
  # few milliseconds.
  HeldCommandsRunAtGroupSignals)
    runs=300
    : >"$work/count"
    # shellcheck disable=SC2016 # the held shell's own script
    env --default-signal=INT,HUP,TERM TRY_MARK="$work/mark" setsid "$BASH" -c '
      . "$1" || exit 1
      hold_signals
      : >"$4"
      for ((k = 0; k < $2; k++)); do
        sh -c "printf x >>\"\$0\"" "$3"
      done' held "$scripts/demo-lib.sh" "$runs" "$work/count" "$work/held" \
      >"$work/out.txt" 2>"$work/errors.txt" &
    job=$!
    # The signals start once the shell holds them.
    while [ ! -e "$work/held" ] && still_runs "$job"; do
      sleep 0.01
    done
    sent=0
    while still_runs "$job"; do
      send "${signals[SRANDOM % 3]}" group "$job" && sent=$((sent + 1))
      sleep 0.002
    done
    wait "$job"
    expect_eq "the held shell's status" 0 "$?"
    expect_eq "commands run while $sent signals came" "$runs" "$(stat -c %s "$work/count")"
    expect_eq "standard error" "" "$(cat "$work/errors.txt")"
    [ "$sent" -gt 0 ] || fail 'no signal reached the held shell'
    expect_nothing_running "the held shell" "$work/mark"
    ;;

  *)
    printf 'signal_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

finish
