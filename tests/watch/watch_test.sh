#!/usr/bin/env bash
# The watcher (scripts/watch-hanoi) in a real terminal: a tmux pane of a
# server of the test's own, on a private socket, that is killed at the end.
# What the pane shows is compared with what list_hanoi writes at the same
# second, run here beside it on the fixed clock, with addresses masked.
# usage: watch_test.sh CASE BUILD_DIR WATCH_SCRIPT
#   CASE: PlaysInPlace, Keys, NotATerminal, TooSmall, Refused or
#   DefaultSecond
set -u
LC_ALL=C
case_name=${1:?usage: watch_test.sh CASE BUILD_DIR WATCH_SCRIPT}
build=${2:?usage: watch_test.sh CASE BUILD_DIR WATCH_SCRIPT}
watch=${3:?usage: watch_test.sh CASE BUILD_DIR WATCH_SCRIPT}

# How long a poll waits for what it looks for: long enough for a loaded
# two-core machine.
patience=60
last_capture=
fail() {
  printf 'FAIL (%s): %s\n' "$case_name" "$*" >&2
  if [ -n "$last_capture" ]; then
    printf -- '--- the pane showed:\n%s\n---\n' "$last_capture" >&2
  fi
  if [ -s "$tmp/stderr" ]; then
    printf -- '--- the watcher wrote on standard error:\n%s\n---\n' "$(<"$tmp/stderr")" >&2
  fi
  exit 1
}

if ! command -v tmux >/dev/null; then
  fail 'tmux is not installed, and these tests run the watcher in a tmux pane (apt-get install tmux)'
fi
for file in "$build/bin/list_hanoi" "$build/lib/libfixed_time.so" "$watch"; do
  [ -e "$file" ] || fail "$file is missing"
done

tmp=$(mktemp -d) || exit 1
sock=$tmp/tmux.sock
cleanup() {
  tmux -S "$sock" kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

# No user's configuration is read: the server starts from the test's own.
printf 'set -g status off\n' >"$tmp/tmux.conf"
tmx() {
  env -u TMUX tmux -S "$sock" -f "$tmp/tmux.conf" "$@"
}

rule=$(printf -- '-%.0s' {1..106})
title='Tower 1                           |Tower 2                           |Tower 3                           |'

# Fails unless list_hanoi itself, not some other process, read the fixed
# clock at second $1 (each note names the process that wrote it).
expect_clock_read() {
  grep -qE "^\[[0-9]+ .*/list_hanoi\] fixed_time: clock read as $1\$" "$tmp/notes" ||
    fail "the clock fixer $build/lib/libfixed_time.so did not fix list_hanoi's clock at $1"
}

# Runs list_hanoi at second $1 on the fixed clock into file $2; the fixer
# must have loaded.
hanoi_at() {
  : >"$tmp/notes"
  PRELOAD_NOTES=$tmp/notes FIXED_TIME=$1 LD_LIBRARY_PATH=$build/lib LD_PRELOAD=libfixed_time.so \
    "$build/bin/list_hanoi" >"$2"
  expect_clock_read "$1"
}

# Sets nodes to the length that list_hanoi prints at second $1, reading no
# further than that line.
nodes_at() {
  : >"$tmp/notes"
  nodes=$(PRELOAD_NOTES=$tmp/notes FIXED_TIME=$1 LD_LIBRARY_PATH=$build/lib \
    LD_PRELOAD=libfixed_time.so "$build/bin/list_hanoi" 2>/dev/null |
    sed -n '/^Length of linked list is: /{s///p;q}')
  expect_clock_read "$1"
  [[ $nodes =~ ^[0-9]+$ ]] || fail "list_hanoi at second $1 printed no length"
}

# Sets second to the first second from 1790000000 on whose run has a number
# of nodes for which `$1 $nodes` succeeds.
find_second() {
  for ((second = 1790000000; second < 1790001000; second++)); do
    nodes_at "$second"
    if "$1" "$nodes"; then
      return 0
    fi
  done
  fail "no second fits $1"
}
three_nodes() { [ "$1" -eq 3 ]; }
more_than_ten() { [ "$1" -gt 10 ]; }

# The number of displays of a run of $1 nodes, 2^n + 2^m - 2 with m half of
# n rounded up.
displays() {
  printf '%d' $(((1 << $1) + (1 << (($1 + 1) / 2)) - 2))
}

# Masks the addresses of a line and cuts it at the 120 columns of the pane,
# as the watcher does, with > in the last column: sets masked.
mask() {
  local line=$1
  if [ "${#line}" -gt 120 ]; then
    line="${line:0:119}>"
  fi
  while [[ $line =~ 0x[0-9a-f]+ ]]; do
    line=${line/"${BASH_REMATCH[0]}"/0xADDR}
  done
  masked=$line
}

# Reads list_hanoi's output at second $1 as the oracle: lists (the lines
# before the first display, masked), display_1 ... display_N (the row lines
# of each display, masked), total, and value_i, tag_i for the i-th disk of
# the sorted list, smallest first.
read_oracle() {
  local line k=0 rules=0 i=0 in_sorted=0
  hanoi_at "$1" "$tmp/oracle.txt"
  lists=()
  declare -ga "display_1=()"
  while IFS= read -r line; do
    mask "$line"
    if [ "$rules" -lt 2 ]; then
      lists+=("$masked")
      if [ "$line" = Sorted\ linked\ list ]; then
        in_sorted=1
      elif [ "$line" = ------------- ]; then
        rules=$((rules + 1))
        in_sorted=0
      elif [ "$in_sorted" -eq 1 ]; then
        i=$((i + 1))
        [[ $line =~ data:\ \[\ *([0-9]+)\]\ s\[([A-Z]+)\] ]] || fail "unreadable list line: $line"
        printf -v "value_$i" '%s' "${BASH_REMATCH[1]}"
        printf -v "tag_$i" '%s' "${BASH_REMATCH[2]}"
      fi
      continue
    fi
    case $line in
      "$rule") ;;
      "$title") ;;
      '')
        k=$((k + 1))
        declare -ga "display_$((k + 1))=()"
        ;;
      *)
        local -n rows_of=display_$((k + 1))
        rows_of+=("$masked")
        unset -n rows_of
        ;;
    esac
  done <"$tmp/oracle.txt"
  total=$k
  [ "$total" -eq "$(displays "$i")" ] || fail "list_hanoi wrote $total displays of $i nodes"
}

# The move that display k of a three-disk run shows last: disk, from, to
# (none before the first move). Repeated states repeat the move before.
move_of_three=('' '1 1 3' '2 1 2' '1 3 2' '1 3 2' '3 1 3' '3 1 3' '1 2 1' '2 2 3' '1 1 3')
expected_move() {
  local disk from to value tag
  if [ "$1" -eq 1 ]; then
    move='no move yet'
    return
  fi
  read -r disk from to <<<"${move_of_three[$1 - 1]}"
  value=value_$disk
  tag=tag_$disk
  move="last move: ${!value} s[${!tag}] from Tower $from to Tower $to"
}

# Starts the pane, $1 columns by $2 lines, running the watcher with the
# other arguments; the pane notes the watcher's status and standard error,
# and the terminal's settings before and after.
start_pane() {
  local width=$1 height=$2
  shift 2
  rm -f "$tmp/status"
  {
    printf 'stty -g >%q\n' "$tmp/stty.before"
    printf '%q ' "$watch" "$build" "$@"
    printf '2>%q\n' "$tmp/stderr"
    printf 'echo $? >%q\n' "$tmp/status.part"
    printf 'stty -g >%q\n' "$tmp/stty.after"
    printf 'mv %q %q\n' "$tmp/status.part" "$tmp/status"
    # The pane stays open, so that what it shows can still be read.
    printf 'exec sleep 3600\n'
  } >"$tmp/pane.sh"
  tmx new-session -d -x "$width" -y "$height" -s watch bash "$tmp/pane.sh" ||
    fail 'tmux could not start its session'
}

capture() {
  last_capture=$(tmx capture-pane -p -t watch) || fail 'tmux could not capture the pane'
  mapfile -t screen <<<"$last_capture"
}

# Runs `$@` until it succeeds; fails the test, with why, after $patience
# seconds.
why=
poll() {
  local end=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "waited ${patience}s: $why"
    sleep 0.05
  done
}

# Whether the pane shows exactly one display and one status line, and that
# display is the one its status line names, as list_hanoi wrote it, with the
# move that led to it, under the lists: sets shown (its number) and place
# (the line of its title).
one_display() {
  local i titles=() statuses=() n=${#lists[@]} k
  capture
  for i in "${!screen[@]}"; do
    case ${screen[i]} in
      "$title") titles+=("$i") ;;
      "second $second | display "*) statuses+=("$i") ;;
    esac
  done
  why="one title line and one status line, found ${#titles[@]} and ${#statuses[@]}"
  [ "${#titles[@]}" -eq 1 ] && [ "${#statuses[@]}" -eq 1 ] || return 1
  place=${titles[0]}
  why='the status line under the footer'
  [ "${statuses[0]}" -eq $((place + 2)) ] || return 1
  [[ ${screen[place + 2]} =~ ^second\ $second\ \|\ display\ ([0-9]+)\ of\ $total\ \|\ (.*)$ ]] ||
    return 1
  shown=${BASH_REMATCH[1]}
  expected_move "$shown"
  why="display $shown's move, $move"
  [ "${BASH_REMATCH[2]%' | paused'}" = "$move" ] || return 1
  why="the footer of display $shown"
  [ "${screen[place - 1]}" = "$rule" ] && [ "${screen[place + 1]}" = "$rule" ] || return 1
  local -n rows=display_$shown
  why="display $shown bottom-aligned in an area of $nodes lines"
  for ((k = 0; k < nodes; k++)); do
    local want=''
    if [ "$k" -ge $((nodes - ${#rows[@]})) ]; then
      want=${rows[k - nodes + ${#rows[@]}]}
    fi
    mask "${screen[place - 1 - nodes + k]}"
    [ "$masked" = "$want" ] || return 1
  done
  why='the lists above the display'
  for ((k = 0; k < n; k++)); do
    mask "${screen[k + 2]}"
    [ "$masked" = "${lists[k]}" ] || return 1
  done
}

# Whether the pane's status line names a display after display $1, and the
# run is in state $2, playing or paused: sets shown. A frame is drawn from
# the top, its status line last, so a paused status line stands under the
# whole of its frame.
status_after() {
  local line number state
  capture
  why="the status line of a display after display $1, $2"
  for line in "${screen[@]}"; do
    [[ $line =~ ^second\ $second\ \|\ display\ ([0-9]+)\ of\ $total\ \| ]] || continue
    number=${BASH_REMATCH[1]}
    state=playing
    if [[ $line == *' | paused' ]]; then
      state=paused
    fi
    if [ "$number" -gt "$1" ] && [ "$state" = "$2" ]; then
      shown=$number
      return 0
    fi
  done
  return 1
}

# Waits for the first display, which must be display 1.
first_display() {
  poll one_display
  [ "$shown" -eq 1 ] || fail "display $shown came first"
}

ended() {
  why='the watcher to end'
  [ -e "$tmp/status" ]
}

# Checks how the watcher ended: status $1, the closing line $2 on the
# normal screen, and the terminal as it was: its settings, the cursor shown,
# the normal screen back, no mode left on, and nothing left running in the
# pane's session.
check_end() {
  poll ended
  local status flags pane left
  status=$(<"$tmp/status")
  [ "$status" -eq "$1" ] || fail "status $status, not $1; standard error: $(<"$tmp/stderr")"
  capture
  [[ $last_capture == *"$2"* ]] || fail "no closing line \"$2\""
  cmp -s "$tmp/stty.before" "$tmp/stty.after" ||
    fail "the terminal's settings changed: $(<"$tmp/stty.before") then $(<"$tmp/stty.after")"
  flags=$(tmx display-message -p -t watch \
    '#{alternate_on} #{cursor_flag} #{wrap_flag} #{insert_flag} #{keypad_flag} #{keypad_cursor_flag} #{origin_flag}')
  [ "$flags" = '0 1 1 0 0 0 0' ] ||
    fail "alternate screen, cursor, wrap, insert, keypad, cursor keys, origin: $flags, not 0 1 1 0 0 0 0"
  # The pane's own process, now a sleep, leads the session.
  pane=$(tmx display-message -p -t watch '#{pane_pid}')
  # shellcheck disable=SC2009 # the session's other processes, whatever their names
  left=$(ps -o pid=,args= --sid "$pane" | grep -v "^ *$pane ")
  [ -z "$left" ] || fail "left running: $left"
}

case $case_name in
  PlaysInPlace)
    # A display shown twice over, or drawn below the one before, a footer
    # that moves, a wrong move named, a pause that does not hold: a 3-node
    # run in a 120-column pane, its display 3 being 129 columns wide. Each
    # display is checked while paused, so that the capture is of a whole
    # frame.
    find_second three_nodes
    read_oracle "$second"
    start_pane 120 40 "$second" 0.5
    poll status_after 0 playing
    tmx send-keys -t watch Space
    poll status_after 0 paused
    one_display || fail "$why"
    held=$shown first_place=$place
    [ "$held" -lt "$total" ] || fail 'the first pause came at the last display'
    # Six delays: unpaused, the run would have gone on.
    sleep 3
    if ! status_after $((held - 1)) paused || [ "$shown" -ne "$held" ]; then
      fail "display $held was not held"
    fi
    tmx send-keys -t watch Space
    poll status_after "$held" playing
    tmx send-keys -t watch Space
    poll status_after "$held" paused
    one_display || fail "$why"
    [ "$place" -eq "$first_place" ] ||
      fail "the footer of display $shown on line $place, that of display $held on line $first_place"
    tmx send-keys -t watch Space
    check_end 0 "=== all $total displays played"
    ;;
  Keys)
    # q and Ctrl-C each end the run at once, the terminal given back and
    # list_hanoi stopped, however long the display was to stay.
    find_second three_nodes
    read_oracle "$second"
    for row in 'q 0' 'C-c 130'; do
      read -r key status <<<"$row"
      start_pane 120 40 "$second" 300
      first_display
      tmx send-keys -t watch "$key"
      check_end "$status" "=== stopped at display 1 of $total"
      tmx kill-session -t watch
    done
    ;;
  NotATerminal)
    # Standard output a file or a pipe: one line and status 2 at once,
    # before anything is built (a build with CMAKE=false would give 1).
    for sink in file pipe; do
      if [ "$sink" = file ]; then
        CMAKE=false "$watch" --build 1 "$tmp/no-build" 1790000023 0.2 >"$tmp/out" 2>"$tmp/err"
        status=$?
      else
        CMAKE=false "$watch" --build 1 "$tmp/no-build" 1790000023 0.2 2>"$tmp/err" | cat >"$tmp/out"
        status=${PIPESTATUS[0]}
      fi
      [ "$status" -eq 2 ] || fail "to a $sink: status $status, not 2"
      [ ! -s "$tmp/out" ] || fail "to a $sink: wrote $(<"$tmp/out")"
      printf 'make watch: standard output is not a terminal (make run writes the run as text)\n' >"$tmp/want"
      cmp -s "$tmp/err" "$tmp/want" || fail "to a $sink: standard error $(<"$tmp/err")"
    done
    ;;
  TooSmall)
    # A pane too narrow for the footer's rule, or too short for the display
    # and its status line: the size needed, no display drawn, whatever key
    # is pressed, until the pane is made large enough.
    find_second three_nodes
    read_oracle "$second"
    for size in '80 40' '120 8'; do
      read -r width height <<<"$size"
      start_pane "$width" "$height" "$second" 300
      message() {
        capture
        why="the size message in a pane of $width by $height"
        [ "${screen[0]}" = "make watch needs 107 columns and $((nodes + 6)) lines:" ] &&
          [ "${screen[1]}" = "this terminal has $width columns and $height lines." ] &&
          [[ $last_capture != *"$rule"* ]]
      }
      poll message
      tmx send-keys -t watch x
      sleep 0.5
      poll message
      tmx resize-window -t watch -x 120 -y 40
      first_display
      tmx send-keys -t watch q
      check_end 0 "=== stopped at display 1 of $total"
      tmx kill-session -t watch
    done
    ;;
  Refused)
    # A run of more than 10 nodes is refused with its display count and
    # where to get it, unless FORCE=1.
    find_second more_than_ten
    total=$(displays "$nodes")
    start_pane 120 40 "$second" 0.2
    poll ended
    [ "$(<"$tmp/status")" -eq 1 ] || fail "status $(<"$tmp/status"), not 1"
    {
      printf 'make watch: second %s draws %d nodes, %s displays;' "$second" "$nodes" "$total"
      printf ' more than 10 nodes are played only with FORCE=1\n'
      printf 'make watch: make run AT=%s shows its start, make save AT=%s keeps it whole\n' \
        "$second" "$second"
    } >"$tmp/want"
    cmp -s "$tmp/stderr" "$tmp/want" || fail "standard error: $(<"$tmp/stderr")"
    tmx kill-session -t watch
    start_pane 120 40 "$second" 300 1
    forced() {
      capture
      why="display 1 of $total"
      [[ $last_capture == *"second $second | display 1 of $total | no move yet"* ]]
    }
    poll forced
    tmx send-keys -t watch q
    check_end 0 "=== stopped at display 1 of $total"
    ;;
  DefaultSecond)
    # Without a second, the watcher picks one from now on that draws 3 to 6
    # nodes, and names it so that it can be replayed.
    from=$(date +%s)
    start_pane 120 40 '' 0
    poll ended
    capture
    [[ $last_capture =~ '=== list_hanoi at second '([0-9]+)': '([0-9]+)' nodes, '([0-9]+)' displays (make watch AT='([0-9]+)' replays it)' ]] ||
      fail 'no heading'
    read -r second said_nodes said_total replayed <<<"${BASH_REMATCH[*]:1}"
    [ "$replayed" = "$second" ] || fail 'the replay names another second'
    [ "$second" -ge "$from" ] || fail "second $second is before the start, $from"
    nodes_at "$second"
    if [ "$nodes" -lt 3 ] || [ "$nodes" -gt 6 ]; then
      fail "second $second draws $nodes nodes"
    fi
    [ "$said_nodes" -eq "$nodes" ] || fail "the heading says $said_nodes nodes"
    total=$(displays "$nodes")
    [ "$said_total" -eq "$total" ] || fail "the heading says $said_total displays"
    check_end 0 "=== all $total displays played"
    ;;
  *) fail "no such case" ;;
esac
printf 'PASS (%s)\n' "$case_name"
