#!/usr/bin/env bash
# The watcher in a real terminal: a tmux pane, each of a server of its own
# on a private socket, stopped, and waited for, before the next one starts.
# What the pane shows is compared with what list_hanoi writes at the same
# second, run here beside it on the fixed clock, with addresses masked, and
# with the test's own model of the recursion that moves the disks.
# usage: watch_test.sh CASE BUILD_DIR WATCH_SCRIPT [BUDGET]
#   CASE: PlaysInPlace, RepeatFitsWide, Signals, Toggle, LastHeld, Keys,
#   HangUp, NotATerminal, TooSmall, Limit, EmptyList, ReadError, NoTmux or
#   TimedOut (Stall is TimedOut's inner run)
# The whole case has BUDGET seconds (60 by default); past that it fails
# and, like any other failure, leaves no server, process or file.
set -u
LC_ALL=C
usage='usage: watch_test.sh CASE BUILD_DIR WATCH_SCRIPT [BUDGET]'
case_name=${1:?$usage}
build=${2:?$usage}
watch=${3:?$usage}
budget=${4:-60}

# The words that the watcher's messages start with, and the command line
# that runs it: the build's linked-demos watch, as make watch runs it, or,
# with the programs from folder $1, the watcher's script itself. Sets
# command_line.
say='make watch'
watch_command() {
  if [ $# -eq 0 ]; then
    command_line=(env "DEMOS_SAY=$say" "$build/bin/linked-demos" watch)
  else
    command_line=(env "DEMOS_BIN=$1" "DEMOS_LIB=$build/lib" "DEMOS_SAY=$say" "$watch")
  fi
}

# How long a poll waits for what it looks for: a frame or an end, which
# take well under a second, on a loaded two-core machine too.
patience=10
tmp=
last_capture=
fail() {
  printf 'FAIL (%s): %s\n' "$case_name" "$*" >&2
  if [ -n "$last_capture" ]; then
    printf -- '--- the pane showed:\n%s\n---\n' "$last_capture" >&2
  fi
  if [ -n "$tmp" ] && [ -s "$tmp/stderr" ]; then
    printf -- '--- the watcher wrote on standard error:\n%s\n---\n' "$(<"$tmp/stderr")" >&2
  fi
  exit 1
}

if ! command -v tmux >/dev/null; then
  fail 'tmux is not installed, and these tests run the watcher in a tmux pane (apt-get install tmux)'
fi
# The tests' own runs of list_hanoi load the clock fixer that notes its reads.
noted=$build/lib/noted
for file in "$build/bin/list_hanoi" "$build/lib/libfixed_time.so" "$noted/libfixed_time.so" \
  "$watch"; do
  [ -e "$file" ] || fail "$file is missing"
done

tmp=$(mktemp -d) || exit 1
# The servers started (their sockets and process ids) and the panes' own
# processes; cleanup ends whatever is left of them.
sockets=() servers=() panes=()
watchdog=
cleanup() {
  local k
  if [ -n "$watchdog" ]; then
    kill "$watchdog" 2>/dev/null
  fi
  for k in "${!sockets[@]}"; do
    stop_server "${sockets[k]}" "${servers[k]}"
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
# The watchdog is a read that times out, a builtin: ending it leaves no
# process behind.
mkfifo "$tmp/never" || exit 1
(
  exec {never}<>"$tmp/never"
  read -r -t "$budget" -u "$never"
  kill -TERM $$
) &
watchdog=$!
trap 'fail "ran past its time budget of $budget seconds"' TERM
trap 'fail "interrupted"' INT HUP
# A caller gone with its end of standard error, as when a whole run is
# interrupted, must not end the test by SIGPIPE before it has cleaned up.
trap '' PIPE

# Whether process $1 is gone (ended, or a zombie that nothing has reaped).
gone() {
  local state
  state=$(ps -o stat= -p "$1") || return 0
  [[ $state == Z* ]]
}

# Every process that a pane starts has WATCH_PANE_MARK=$pane_mark in its
# environment, in whatever session or process group it runs.
pane_mark=watch-pane-$$-$RANDOM
# The live processes of the panes but $1, one "PID ARGS" a line.
pane_left() {
  local environ pid args
  while read -r environ; do
    pid=${environ#/proc/} pid=${pid%/environ}
    if [ "$pid" != "${1:-}" ] && ! gone "$pid"; then
      args=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)
      printf '%s %s\n' "$pid" "$args"
    fi
  done < <(grep -lzxF "WATCH_PANE_MARK=$pane_mark" /proc/[0-9]*/environ 2>/dev/null)
}

# Stops the server of socket $1, process $2, and waits until it is gone;
# then ends what is left of the panes' processes. A server whose id is not
# known yet is found by the socket that its command line names.
stop_server() {
  local k pid args server=$2
  if [ -z "$server" ]; then
    while read -r pid args; do
      if [[ " $args " == *" -S $1 "* ]]; then
        server=$pid
      fi
    done < <(ps -eo pid=,args=)
  fi
  env -u TMUX tmux -S "$1" kill-server 2>/dev/null
  [ -n "$server" ] || return 0
  for ((k = 0; k < 200; k++)); do
    gone "$server" && break
    sleep 0.05
  done
  gone "$server" || kill -KILL "$server" 2>/dev/null
  while read -r pid args; do
    kill -KILL "$pid" 2>/dev/null
  done < <(pane_left)
}

# No user's configuration is read: each server starts from the test's own.
printf 'set -g status off\n' >"$tmp/tmux.conf"
tmx() {
  env -u TMUX tmux -S "${sockets[-1]}" -f "$tmp/tmux.conf" "$@"
}

rule=$(printf -- '-%.0s' {1..106})
title='Tower 1                           |Tower 2                           |Tower 3                           |'

# Fails unless list_hanoi itself, not some other process, read the fixed
# clock at second $1 (each note names the process that wrote it).
expect_clock_read() {
  grep -qE "^\[[0-9]+ .*/list_hanoi\] fixed_time: clock read as $1\$" "$tmp/notes" ||
    fail "the clock fixer $noted/libfixed_time.so did not fix list_hanoi's clock at $1"
}

# Runs list_hanoi at second $1 on the fixed clock into file $2; the fixer
# must have loaded.
hanoi_at() {
  : >"$tmp/notes"
  PRELOAD_NOTES=$tmp/notes FIXED_TIME=$1 LD_LIBRARY_PATH=$noted LD_PRELOAD=libfixed_time.so \
    "$build/bin/list_hanoi" >"$2"
  expect_clock_read "$1"
}

# Sets nodes to the length that list_hanoi prints at second $1, reading no
# further than that line.
nodes_at() {
  : >"$tmp/notes"
  nodes=$(PRELOAD_NOTES=$tmp/notes FIXED_TIME=$1 LD_LIBRARY_PATH=$noted \
    LD_PRELOAD=libfixed_time.so "$build/bin/list_hanoi" 2>/dev/null |
    sed -n '/^Length of linked list is: /{s///p;q}')
  expect_clock_read "$1"
  [[ $nodes =~ ^[0-9]+$ ]] || fail "list_hanoi at second $1 printed no length"
}

# Sets second to the first second from 1790000000 on whose run has a number
# of nodes for which `$1 $nodes` succeeds.
find_second() {
  for ((second = 1790000000; second < 1790003000; second++)); do
    nodes_at "$second"
    if "$1" "$nodes"; then
      return 0
    fi
  done
  fail "no second fits $1"
}
no_nodes() { [ "$1" -eq 0 ]; }
three_nodes() { [ "$1" -eq 3 ]; }
# Three nodes, one of a one-digit value, whose disk label is a character
# shorter than the others'.
three_with_one_digit() {
  [ "$1" -eq 3 ] || return 1
  hanoi_at "$second" "$tmp/three"
  grep -qE '^\[.*data: \[   [0-9]\]' "$tmp/three"
}
five_nodes() { [ "$1" -eq 5 ]; }
ten_nodes() { [ "$1" -eq 10 ]; }
eleven_nodes() { [ "$1" -eq 11 ]; }
thirteen_or_more() { [ "$1" -ge 13 ]; }

# The test's model of a run of $1 disks: the tests' one recursion of the
# run, as the build's hanoi-recursion prints it, a line a display (towers
# from 1 to 3, disks by rank from 0). For each display k it sets
# model_move[k] ("M DISK FROM TO", the last move so far, DISK the disk's
# place in the sorted list from 1, as read_oracle numbers them; empty
# before the first), model_calls[k] (the active calls, outermost first,
# each N:SOURCE>DESTINATION, then before or after, as the innermost shows
# the towers), model_repeat[k] (1 when no disk moved since display k - 1)
# and model_towers_at[k] (each tower's disks from the top by their place,
# "|" between two towers).
model_run() {
  local recursion="$build/bin/hanoi-recursion" k moves move calls towers shown_moves=-1
  model_move=('') model_calls=('') model_repeat=('') model_towers_at=('')
  [ -x "$recursion" ] || fail "the model's $recursion is not built"
  "$recursion" "$1" >"$tmp/recursion.txt" || fail "$recursion $1 failed"
  # Ranks from 0 to places from 1, in the move's disk and the towers.
  awk -F '\t' -v OFS='\t' '{
      if ($3 != "-") { split($3, m, " "); $3 = m[1] " " m[2] + 1 " " m[3] " " m[4] }
      n = split($5, t, "|"); $5 = ""
      for (i = 1; i <= n; i++) {
        c = split(t[i], d, " "); p = ""
        for (j = 1; j <= c; j++) p = p (j > 1 ? " " : "") d[j] + 1
        $5 = $5 (i > 1 ? "|" : "") p
      }
      print
    }' "$tmp/recursion.txt" >"$tmp/model.txt" || fail "the model's records could not be read"
  while IFS=$'\t' read -r k moves move calls towers; do
    [ "$move" = - ] && move=''
    model_move[k]=$move
    model_calls[k]=$calls
    model_repeat[k]=$((moves == shown_moves))
    model_towers_at[k]=$towers
    shown_moves=$moves
  done <"$tmp/model.txt"
  [ "${#model_move[@]}" -gt 1 ] || [ "$1" -eq 0 ] || fail "the model of $1 disks shows nothing"
}

# The columns of the pane that the case starts.
columns=120
# Masks the addresses of a line and cuts it at the pane's columns, as the
# watcher does, with > in the last column: sets masked.
mask() {
  local line=$1
  if [ "${#line}" -gt "$columns" ]; then
    line="${line:0:columns-1}>"
  fi
  while [[ $line =~ 0x[0-9a-f]+ ]]; do
    line=${line/"${BASH_REMATCH[0]}"/0xADDR}
  done
  masked=$line
}

# Reads list_hanoi's output at second $1 as the oracle: lists (the lines
# before the first display, masked), whole_1 ... whole_N (the row lines of
# each display as written), total, widest (the longest row line), value_i
# and tag_i for the i-th disk of the sorted list, smallest first, and
# towers_k for each display k (each tower's disks from the top, by their
# place in the sorted list, "|" between two towers). The model of the run
# must show the same towers at every display, and as many displays.
read_oracle() {
  local line k=0 rules=0 i=0 in_sorted=0 column disk
  local -a cells
  local -A disk_of
  local -a towers
  hanoi_at "$1" "$tmp/oracle.txt"
  lists=()
  widest=0
  declare -ga "whole_1=()"
  towers=('' '' '')
  while IFS= read -r line; do
    if [ "$rules" -lt 2 ]; then
      mask "$line"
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
        disk_of["${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"]=$i
      fi
      continue
    fi
    case $line in
      "$rule") ;;
      "$title") ;;
      '')
        k=$((k + 1))
        printf -v "towers_$k" '%s|%s|%s' "${towers[@]}"
        towers=('' '' '')
        declare -ga "whole_$((k + 1))=()"
        ;;
      *)
        [ "${#line}" -le "$widest" ] || widest=${#line}
        local -n whole_rows_of=whole_$((k + 1))
        whole_rows_of+=("$line")
        unset -n whole_rows_of
        # The row lines go down each tower: a later line is a disk above.
        IFS='|' read -r -a cells <<<"$line"
        for column in 0 1 2; do
          if [[ ${cells[column]} =~ data:\ \[\ *([0-9]+)\]\ s\[([A-Z]+)\] ]]; then
            disk="${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
            towers[column]="${disk_of[$disk]}${towers[column]:+ ${towers[column]}}"
          fi
        done
        ;;
    esac
  done <"$tmp/oracle.txt"
  total=$k
  model_run "$i"
  [ "$total" -eq $((${#model_move[@]} - 1)) ] ||
    fail "list_hanoi wrote $total displays of $i nodes, the model $((${#model_move[@]} - 1))"
  for ((k = 1; k <= total; k++)); do
    local -n shown_towers=towers_$k
    [ "$shown_towers" = "${model_towers_at[k]}" ] ||
      fail "display $k shows the towers $shown_towers, the model ${model_towers_at[k]}"
    unset -n shown_towers
  done
}

# Sets status to the status line of display $1 as the model has it,
# paused when $2 is paused: a repeated display's reason is the innermost
# call of the display before, which showed the towers after its move, and
# the innermost of this one, which shows them again before its own.
expected_status() {
  local m disk from to value tag
  status="second $second | display $1 of $total"
  if [ "$2" = paused ]; then
    status+=' | paused'
  fi
  if [ -z "${model_move[$1]}" ]; then
    status+=' | no move yet'
  else
    read -r m disk from to <<<"${model_move[$1]}"
    value=value_$disk tag=tag_$disk
    status+=" | move $m of $(((1 << nodes) - 1)): ${!value} ${!tag} from Tower $from to Tower $to"
  fi
  status+=" | calls ${model_calls[$1]}"
  if [ "${model_repeat[$1]}" -eq 1 ]; then
    local -a earlier now
    read -r -a earlier <<<"${model_calls[$1 - 1]}"
    read -r -a now <<<"${model_calls[$1]}"
    status+=" | repeats display $(($1 - 1)): ${earlier[-2]} ${earlier[-1]}, ${now[-2]} ${now[-1]}"
  fi
}

# Starts a pane, $1 columns by $2 lines, on a server of its own, running
# the watcher with the other arguments; the pane notes the watcher's status
# and standard error, and the terminal's settings before and after. The
# watcher's TMPDIR is a folder of its own, which must be left empty. The
# command pane_wrapper, when set, runs the watcher; with pane_gate set, the
# pane waits for a line on the fifo $tmp/gate before it starts it; with
# pane_programs set, the watcher's script runs with the programs of that
# folder.
pane_wrapper=()
pane_gate=
pane_programs=
start_pane() {
  local width=$1 height=$2 sock
  shift 2
  columns=$width
  sock=$tmp/tmux.${#sockets[@]}
  rm -f "$tmp/status" "$tmp/stderr"
  rm -rf "$tmp/watcher-tmp"
  mkdir "$tmp/watcher-tmp" || fail 'no folder for the watcher'
  {
    if [ -n "$pane_gate" ]; then
      printf 'read -r go <%q\n' "$tmp/gate"
    fi
    printf 'stty -g >%q\n' "$tmp/stty.before"
    printf 'export WATCH_PANE_MARK=%q\n' "$pane_mark"
    printf 'export TMPDIR=%q\n' "$tmp/watcher-tmp"
    # A coverage build's programs write their counters in a folder of the
    # pane's own: one killed while it writes them leaves them torn for no
    # other pane.
    printf 'export GCOV_PREFIX=%q\n' "$tmp/counters.${#sockets[@]}"
    watch_command ${pane_programs:+"$pane_programs"}
    printf '%q ' "${pane_wrapper[@]}" "${command_line[@]}" "$@"
    printf '2>%q\n' "$tmp/stderr"
    printf 'echo $? >%q\n' "$tmp/status.part"
    printf 'stty -g >%q\n' "$tmp/stty.after"
    printf 'mv %q %q\n' "$tmp/status.part" "$tmp/status"
    # The pane stays open, so that what it shows can still be read.
    printf 'exec sleep 3600\n'
  } >"$tmp/pane.sh"
  sockets+=("$sock") servers+=('') panes+=('')
  tmx new-session -d -x "$width" -y "$height" -s watch bash "$tmp/pane.sh" ||
    fail 'tmux could not start its session'
  servers[-1]=$(tmx display-message -p '#{pid}') || fail 'tmux names no server process'
  panes[-1]=$(tmx display-message -p -t watch '#{pane_pid}') || fail 'tmux names no pane'
}

# Stops the latest pane's server, and waits until it is gone.
stop_pane() {
  stop_server "${sockets[-1]}" "${servers[-1]}"
  unset 'sockets[-1]' 'servers[-1]' 'panes[-1]'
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

# The pattern of a status line of the run at $second: the display's number
# and, when paused, " | paused" right after it.
status_pattern() {
  pattern="^second $second \\| display ([0-9]+) of $total( \\| paused)?( \\||\$)"
}

# Sets place to the line of the pane's one status line of the run at
# $second, shown to the display that it names and state to paused or
# playing; fails unless there is exactly one.
find_status() {
  local i found=() pattern
  status_pattern
  for i in "${!screen[@]}"; do
    if [[ ${screen[i]} =~ $pattern ]]; then
      found+=("$i")
      shown=${BASH_REMATCH[1]}
      state=playing
      if [ -n "${BASH_REMATCH[2]}" ]; then
        state=paused
      fi
    fi
  done
  why="one status line, found ${#found[@]}"
  [ "${#found[@]}" -eq 1 ] || return 1
  place=${found[0]}
}

# Whether the pane shows display $shown's status line at line $place as
# the model has it, paused or not, cut at the pane's columns.
status_right() {
  local line=${screen[place]}
  expected_status "$shown" "$state"
  why="display $shown's status line: $status"
  mask "$status"
  [ "$line" = "$masked" ]
}

# Whether the rows from line $1 on, $nodes of them, are display $shown as
# list_hanoi wrote it, bottom-aligned, followed by its footer.
rows_right() {
  local k
  local -n rows=whole_$shown
  why="display $shown bottom-aligned in an area of $nodes lines, then its footer"
  for ((k = 0; k < nodes; k++)); do
    local want=''
    if [ "$k" -ge $((nodes - ${#rows[@]})) ]; then
      mask "${rows[k - nodes + ${#rows[@]}]}"
      want=$masked
    fi
    mask "${screen[$1 + k]}"
    [ "$masked" = "$want" ] || return 1
  done
  [ "${screen[$1 + nodes]}" = "$rule" ] && [ "${screen[$1 + nodes + 1]}" = "$title" ] &&
    [ "${screen[$1 + nodes + 2]}" = "$rule" ]
}

# Whether the pane shows exactly one display and one status line, and that
# display is the one its status line names, as list_hanoi wrote it, with the
# move that led to it and the calls that show it, under the keys and the
# lists: sets shown (its number), state and place (the line of its status
# line).
one_display() {
  local k n=${#lists[@]} keys
  capture
  find_status || return 1
  status_right || return 1
  rows_right $((place - 3 - nodes)) || return 1
  why='the keys line'
  keys='space pauses, n steps while paused, t draws the towers as disks, q quits'
  if [ "$columns" -lt "$widest" ]; then
    keys+="; rows cut at > ($widest columns show them whole)"
  fi
  mask "$keys"
  [ "${screen[1]}" = "$masked" ] || return 1
  why='the lists above the display'
  for ((k = 0; k < n; k++)); do
    mask "${screen[k + 2]}"
    [ "$masked" = "${lists[k]}" ] || return 1
  done
}

# Whether the pane shows the towers of one display as disks, the one its
# status line names: in each tower's column of 35 characters, its disks
# from the top of the tower down, the smallest uppermost, each centred on
# the column and labelled with its value and tag, bottom-aligned on a pole;
# a disk's width follows its value (and is the same at every display, kept
# in width_of). Sets shown, state and place as one_display does.
disks_right() {
  local k row column line slot value tag width disk
  local -a cells towers
  local pole='                 |                 '
  capture
  find_status || return 1
  status_right || return 1
  local -n towers_shown=towers_$shown
  IFS='|' read -r -a towers <<<"$towers_shown|"
  why="the disks of display $shown"
  for column in 0 1 2; do
    read -r -a cells <<<"${towers[column]}"
    for ((k = 0; k < nodes; k++)); do
      line=${screen[place - 3 - nodes + k]}
      printf -v slot '%-35s' "${line:35*column:35}"
      row=$((k - nodes + ${#cells[@]}))
      if [ "$row" -lt 0 ]; then
        [ "$slot" = "$pole" ] || return 1
        continue
      fi
      disk=${cells[row]}
      value=value_$disk tag=tag_$disk
      value=${!value} tag=${!tag}
      [[ $slot =~ ^(\ *)\[(=*)(\ +)$value\ s\[$tag\]\ (=*)\](\ *)$ ]] || return 1
      # The value right-aligned in two places; as many signs on either side
      # of the label; centred: as many blanks on each side.
      [ "${#BASH_REMATCH[3]}" -eq $((3 - ${#value})) ] || return 1
      [ "${#BASH_REMATCH[2]}" -eq "${#BASH_REMATCH[4]}" ] || return 1
      [ "${#BASH_REMATCH[1]}" -eq "${#BASH_REMATCH[5]}" ] || return 1
      width=$((35 - 2 * ${#BASH_REMATCH[1]}))
      [ "${width_of[$value]:-$width}" -eq "$width" ] || return 1
      width_of[$value]=$width
    done
  done
  why='disks narrower as their values are smaller'
  local previous=0
  for value in $(printf '%s\n' "${!width_of[@]}" | sort -n); do
    [ "${width_of[$value]}" -gt "$previous" ] || return 1
    previous=${width_of[$value]}
  done
  why='the ground and the towers'"'"' names under the disks'
  [ "${screen[place - 3]}" = "$(printf -- '=%.0s' {1..105})" ] &&
    [ "${screen[place - 2]}" = "$(printf '%14s%-35s%-35s%s' '' 'Tower 1' 'Tower 2' 'Tower 3')" ] &&
    [ "${screen[1]}" = 'space pauses, n steps while paused, t shows the display as written, q quits' ]
}

# Whether the pane's status line names a display after display $1, and the
# run is in state $2, playing or paused: sets shown. A frame is drawn from
# the top, its status line last, so a paused status line stands under the
# whole of its frame.
status_after() {
  local line pattern state
  capture
  status_pattern
  why="the status line of a display after display $1, $2"
  for line in "${screen[@]}"; do
    [[ $line =~ $pattern ]] || continue
    state=playing
    if [ -n "${BASH_REMATCH[2]}" ]; then
      state=paused
    fi
    if [ "${BASH_REMATCH[1]}" -gt "$1" ] && [ "$state" = "$2" ]; then
      shown=${BASH_REMATCH[1]}
      return 0
    fi
  done
  return 1
}

# Waits for the first display, which must be display 1, and pauses there.
first_display_paused() {
  poll status_after 0 playing
  tmx send-keys -t watch Space
  poll status_after 0 paused
  [ "$shown" -eq 1 ] || fail "display $shown came first"
}

ended() {
  why='the watcher to end'
  [ -e "$tmp/status" ]
}

# Checks how the watcher ended: status $1, the closing line $2 on the
# normal screen (none when $2 is empty), and the terminal as it was: its
# settings, the cursor shown, the normal screen back, no mode left on,
# nothing that the pane started left running and nothing in the watcher's
# temporary folder. Sets place to the closing line's line.
check_end() {
  poll ended
  local status flags left i
  status=$(<"$tmp/status")
  [ "$status" -eq "$1" ] || fail "status $status, not $1; standard error: $(<"$tmp/stderr")"
  capture
  place=
  for i in "${!screen[@]}"; do
    if [ "${screen[i]}" = "$2" ]; then
      place=$i
    fi
  done
  [ -n "$place" ] || [ -z "$2" ] || fail "no closing line \"$2\""
  cmp -s "$tmp/stty.before" "$tmp/stty.after" ||
    fail "the terminal's settings changed: $(<"$tmp/stty.before") then $(<"$tmp/stty.after")"
  flags=$(tmx display-message -p -t watch \
    '#{alternate_on} #{cursor_flag} #{wrap_flag} #{insert_flag} #{keypad_flag} #{keypad_cursor_flag} #{origin_flag}')
  [ "$flags" = '0 1 1 0 0 0 0' ] ||
    fail "alternate screen, cursor, wrap, insert, keypad, cursor keys, origin: $flags, not 0 1 1 0 0 0 0"
  # The pane's own process, now a sleep, stays.
  left=$(pane_left "${panes[-1]}")
  [ -z "$left" ] || fail "left running: $left"
  left=$(ls -A "$tmp/watcher-tmp")
  [ -z "$left" ] || fail "left in TMPDIR: $left"
}

# Quits with q at display 1, which the pane must show, and checks the end.
quit_at_first() {
  [ "$shown" -eq 1 ] || fail "display $shown came first"
  tmx send-keys -t watch q
  check_end 0 "=== stopped at display 1 of $total"
}

# Sends the keys $@ and then t, and waits until the t is answered, the
# keys line naming the other view: every key before it has been answered
# too. Sets view to the view then shown, and shown and state as the status
# line has them. A frame is drawn from the top, and the status line does
# not change with the view.
keys_then_toggle() {
  local keys_line
  if [ "$view" = written ]; then
    view=disks keys_line='space pauses, n steps while paused, t shows the display as written, q quits'
  else
    view=written keys_line='space pauses, n steps while paused, t draws the towers as disks, q quits'
  fi
  tmx send-keys -t watch "$@" t
  view_shown() {
    capture
    why="the keys line of the $view view"
    [[ ${screen[1]} == "$keys_line"* ]] && find_status
  }
  poll view_shown
}

case $case_name in
  PlaysInPlace)
    # A display shown twice over, or drawn below the one before, a footer
    # that moves, a wrong move, count or call named, a repeat not named
    # (displays 5 and 7 repeat 4 and 6), a pause that does not hold, n that
    # does not step one display, n that steps past the paused last display
    # and ends the run, the last display not kept on the normal screen: a
    # 3-node run in a 120-column pane, its display 3 being 129 columns
    # wide. Each display is checked while paused, so that the capture is of
    # a whole frame.
    find_second three_nodes
    read_oracle "$second"
    start_pane 120 40 --at "$second" --delay 0.2
    first_display_paused
    one_display || fail "$why"
    first_place=$place
    # Six delays: unpaused, the run would have gone on.
    sleep 1.2
    if ! status_after 0 paused || [ "$shown" -ne 1 ]; then
      fail 'display 1 was not held'
    fi
    for ((k = 2; k <= total; k++)); do
      tmx send-keys -t watch n
      poll status_after $((k - 1)) paused
      [ "$shown" -eq "$k" ] || fail "n stepped from display $((k - 1)) to $shown"
      one_display || fail "$why"
      [ "$place" -eq "$first_place" ] ||
        fail "the status line of display $shown on line $place, that of display 1 on line $first_place"
    done
    # n at the paused last display leaves it there, paused.
    view=written
    keys_then_toggle n
    if [ "$shown" -ne "$total" ] || [ "$state" != paused ] || ended; then
      fail "n at the paused last display: display $shown, $state, the watcher ended: $(ended && echo yes)"
    fi
    keys_then_toggle
    tmx send-keys -t watch Space
    check_end 0 "=== all $total displays played"
    # The last display stays above the closing line.
    place=$((place - 1)) shown=$total state=playing
    status_right || fail "on the normal screen: $why"
    rows_right $((place - 3 - nodes)) || fail "on the normal screen: $why"
    ;;
  RepeatFitsWide)
    # On a 200-column terminal a repeated display's status line is whole,
    # its reason short: the two calls that show the same towers, as the
    # calls are written (displays 5 and 7 of a 3-node run repeat 4 and 6).
    find_second three_nodes
    read_oracle "$second"
    start_pane 200 40 --at "$second" --delay 0.2
    first_display_paused
    for ((k = 2; k <= 7; k++)); do
      tmx send-keys -t watch n
      poll status_after $((k - 1)) paused
      if [ "${model_repeat[k]}" -eq 1 ]; then
        capture
        find_status || fail "$why"
        status_right || fail "$why; shown: ${screen[place]}"
        [ "${#status}" -lt 200 ] || fail "display $k's status line is ${#status} columns wide"
      fi
    done
    tmx send-keys -t watch q
    check_end 0 "=== stopped at display 7 of $total"
    ;;
  Signals)
    # Signals at any moment: bursts of SIGWINCH, from resizes of the pane
    # and sent to every process of the watcher, then SIGTERM, SIGHUP or
    # SIGINT to the watcher, either once display 1 is shown or at a random
    # moment of its start. No line of bash's own on standard error (a trap
    # that runs while bash parses a command substitution leaves one), the
    # signal's status, the terminal as it was and nothing left running;
    # once display 1 is shown, the closing line that names it. A resize
    # after the bursts is seen: too narrow, the message; wide again, the
    # display.
    find_second three_nodes
    read_oracle "$second"
    declare -A status_of=([TERM]=143 [HUP]=129 [INT]=130)
    signals=(TERM HUP INT)
    # The pane's child that runs the watch: the pane's shell starts a stty
    # of its own just before it, which is not the one.
    watcher_pid() {
      why='the watcher to start in the pane'
      watcher=$(ps -o pid=,args= --ppid "${panes[-1]}" | awk '$2 != "stty" { print $1; exit }')
      [[ $watcher =~ ^[0-9]+$ ]]
    }
    for ((try = 1; try <= 8; try++)); do
      signal=${signals[try % 3]}
      start_pane 120 40 --at "$second" --delay 300
      poll watcher_pid
      if [ $((try % 2)) -eq 0 ]; then
        sleep "0.$((RANDOM % 4))$((RANDOM % 10))"
        kill -s "$signal" "$watcher" 2>/dev/null
        check_end "${status_of[$signal]}" ''
        [ ! -s "$tmp/stderr" ] || fail "SIG$signal at a random moment: standard error"
        stop_pane
        continue
      fi
      poll status_after 0 playing
      # A second of bursts, each a resize and a run of signals to each
      # process: a trap of the watcher's would run many times over in the
      # command substitutions of each turn.
      mapfile -t watchers < <(pane_left "${panes[-1]}")
      watchers=("${watchers[@]%% *}")
      end=$((${EPOCHREALTIME/./} + 1000000))
      for ((burst = 0; ${EPOCHREALTIME/./} < end; burst++)); do
        tmx resize-window -t watch -x $((120 + burst % 2)) -y 40
        for ((k = 0; k < 50; k++)); do
          kill -WINCH "${watchers[@]}" 2>/dev/null
        done
      done
      ! ended || fail "the watcher ended at SIGWINCH, status $(<"$tmp/status")"
      # Too narrow, then wide again: the message, then the display.
      tmx resize-window -t watch -x 100 -y 40
      narrow() {
        capture
        why='the message of a pane narrowed to 100 columns'
        [ "${screen[0]}" = "$say: too few columns: this terminal has 100," ]
      }
      poll narrow
      tmx resize-window -t watch -x 120 -y 40
      poll one_display
      kill -s "$signal" "$watcher"
      check_end "${status_of[$signal]}" "=== stopped at display 1 of $total"
      [ ! -s "$tmp/stderr" ] || fail "SIGWINCH, then SIG$signal: standard error"
      # The last display stays above the closing line.
      place=$((place - 1)) shown=1 state=playing
      status_right || fail "on the normal screen: $why"
      stop_pane
    done
    ;;
  Toggle)
    # t draws the towers as disks, smallest on top, and t again the display
    # as written: a 3-node run stepped through its ten displays in the disk
    # view, which shows every state of the three towers; q in the disk view
    # keeps it on the normal screen. A one-digit value shows whether every
    # label is as long as the others, its disk's bars even on either side.
    # n while playing does not step: display 1 stays.
    find_second three_with_one_digit
    read_oracle "$second"
    declare -A width_of=()
    start_pane 120 40 --at "$second" --delay 300
    poll status_after 0 playing
    view=written
    keys_then_toggle n
    if [ "$shown" -ne 1 ] || [ "$state" != playing ]; then
      fail "n while playing: display $shown, $state"
    fi
    tmx send-keys -t watch Space
    poll status_after 0 paused
    poll disks_right
    for ((k = 2; k <= total; k++)); do
      tmx send-keys -t watch n
      poll status_after $((k - 1)) paused
      poll disks_right
      [ "$shown" -eq "$k" ] || fail "n stepped from display $((k - 1)) to $shown"
    done
    distinct=$(for i in 1 2 3; do value=value_$i && printf '%s\n' "${!value}"; done | sort -u | wc -l)
    [ "${#width_of[@]}" -eq "$distinct" ] ||
      fail "disks of ${#width_of[@]} widths for $distinct values"
    tmx send-keys -t watch t
    poll one_display
    tmx send-keys -t watch t
    poll disks_right
    tmx send-keys -t watch q
    check_end 0 "=== stopped at display $total of $total"
    if [[ ${screen[place - 1]} != "second $second | display $total of $total | "* ]] ||
      [ "${screen[place - 3]}" != "$(printf '%14s%-35s%-35s%s' '' 'Tower 1' 'Tower 2' 'Tower 3')" ]; then
      fail 'the disk view was not kept on the normal screen'
    fi
    ;;
  LastHeld)
    # The last display stays at least a second, however short the delay:
    # a 3-node run at 0.2 s a display, its frames timestamped as the pane
    # writes them. Each display's time on screen runs from its first frame
    # to the next display's, the last one's to the end of the alternate
    # screen; the last must stay far longer than the others (five times as
    # long by the clock of the watcher, which waits 1 s for 0.2 s).
    find_second three_nodes
    read_oracle "$second"
    mkfifo "$tmp/gate" || fail 'no fifo for the gate'
    pane_gate=1
    start_pane 120 40 --at "$second" --delay 0.2
    # Each piece of output between two escapes, after the time it came.
    cat >"$tmp/stamp.sh" <<'EOF'
while IFS= read -r -d $'\e' piece; do
  printf '%s %s\n' "$EPOCHREALTIME" "${piece//$'\n'/ }"
done
EOF
    tmx pipe-pane -O -t watch "exec bash $(printf '%q' "$tmp/stamp.sh") >$(printf '%q' "$tmp/frames")" ||
      fail 'tmux could not pipe the pane'
    printf 'go\n' >"$tmp/gate"
    check_end 0 "=== all $total displays played"
    frames_ended() {
      why="the end of the alternate screen in the pane's output"
      grep -qF '[?1049l' "$tmp/frames"
    }
    poll frames_ended
    first=()
    while read -r when piece; do
      if [[ $piece =~ ^\[2Ksecond\ $second\ \|\ display\ ([0-9]+)\ of ]]; then
        k=${BASH_REMATCH[1]}
        first[k]=${first[k]:-${when/./}}
      elif [[ $piece == '[?1049l'* ]]; then
        first[total + 1]=${when/./}
      fi
    done <"$tmp/frames"
    for ((k = 1; k <= total + 1; k++)); do
      [ -n "${first[k]:-}" ] || fail "no frame of display $k (or no end) in the pane's output"
    done
    times=()
    for ((k = 2; k < total; k++)); do
      times+=($((first[k + 1] - first[k])))
    done
    median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((${#times[@]} + 1) / 2))p")
    held=$((first[total + 1] - first[total]))
    # The others stay their delay; a median far below it is no measure.
    [ "$median" -ge 150000 ] || fail "displays 2 to $((total - 1)) stayed ${times[*]} us, not 0.2 s"
    [ "$held" -ge $((median * 5 / 2)) ] ||
      fail "the last display stayed $held us, the others $median us (median of ${times[*]})"
    ;;
  Keys)
    # q and Ctrl-C each end the run at once, status 0, the terminal given
    # back and list_hanoi stopped, however long the display was to stay and
    # with no delay at all, and space pauses at once with no delay (a
    # 13-node run or larger, thousands of displays, that plays on for
    # minutes when the keys wait for the last one). The status line of such
    # a run is wider than the pane: "paused" must stand where it is seen.
    find_second thirteen_or_more
    total=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
    for row in 'q 300' 'C-c 300' 'q 0' 'C-c 0' 'Space 0'; do
      read -r key delay <<<"$row"
      start_pane 120 40 --at "$second" --delay "$delay" --force
      poll status_after 0 playing
      tmx send-keys -t watch "$key"
      if [ "$key" = Space ]; then
        # Paused, the display is held, however fast the run was playing.
        poll status_after 0 paused
        held=$shown
        view=written
        keys_then_toggle
        if [ "$shown" -ne "$held" ] || [ "$state" != paused ]; then
          fail "display $held was not held at delay 0: display $shown, $state"
        fi
        tmx send-keys -t watch q
        check_end 0 "=== stopped at display $held of $total"
      elif [ "$delay" -eq 300 ]; then
        check_end 0 "=== stopped at display 1 of $total"
      else
        poll ended
        capture
        [[ $last_capture =~ '=== stopped at display '([0-9]+)" of $total" ]] ||
          fail "$key at delay 0: no closing line"
        [ "${BASH_REMATCH[1]}" -lt "$total" ] || fail "$key at delay 0 was read at the last display"
        check_end 0 "${BASH_REMATCH[0]}"
      fi
      stop_pane
    done
    ;;
  HangUp)
    # The terminal goes away under the watcher (its tmux server killed)
    # while list_hanoi is still writing: the watcher ends, stopping
    # list_hanoi and its reader and removing its temporary folder, instead
    # of reading end-of-file for ever. It starts with the hang-up signal
    # ignored, as under nohup, so that only its terminal's end-of-file tells
    # it.
    find_second thirteen_or_more
    total=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
    # shellcheck disable=SC2016 # the arguments of the wrapper's own shell
    pane_wrapper=(bash -c 'trap "" HUP && exec "$@"' ignoring-hang-up)
    start_pane 120 40 --at "$second" --delay 300 --force
    poll status_after 0 playing
    running=$(pane_left)
    [[ $running == *list_hanoi* ]] || fail "list_hanoi is not running: $running"
    env -u TMUX tmux -S "${sockets[-1]}" kill-server
    session_empty() {
      why="the pane's processes to end: $(pane_left)"
      [ -z "$(pane_left)" ]
    }
    poll session_empty
    left=$(ls -A "$tmp/watcher-tmp")
    [ -z "$left" ] || fail "left in TMPDIR: $left"
    ;;
  NotATerminal)
    # Standard output a file or a pipe: one line and status 2 at once,
    # before anything runs (a missing list_hanoi would give 1).
    for sink in file pipe; do
      watch_command "$tmp/none"
      if [ "$sink" = file ]; then
        "${command_line[@]}" --at 1790000023 --delay 0.2 >"$tmp/out" 2>"$tmp/err"
        status=$?
      else
        "${command_line[@]}" --at 1790000023 --delay 0.2 2>"$tmp/err" | cat >"$tmp/out"
        status=${PIPESTATUS[0]}
      fi
      [ "$status" -eq 2 ] || fail "to a $sink: status $status, not 2"
      [ ! -s "$tmp/out" ] || fail "to a $sink: wrote $(<"$tmp/out")"
      printf '%s: standard output is not a terminal (make run writes the run as text)\n' "$say" \
        >"$tmp/want"
      cmp -s "$tmp/err" "$tmp/want" || fail "to a $sink: standard error $(<"$tmp/err")"
    done
    ;;
  TooSmall)
    # A pane too narrow for the footer's rule, too short for the display
    # and its status line, or both: what is short, and by how much, and the
    # width that shows every row whole, no display drawn, whatever key is
    # pressed, until the pane is made large enough. The footer's rule is
    # 106 columns, and a terminal of 107 shows the display at once: a limit
    # off by one either way fails at 106 or at 107.
    find_second three_nodes
    read_oracle "$second"
    for size in '80 40' '106 40' '130 8' '80 8' '107 40'; do
      read -r width height <<<"$size"
      start_pane "$width" "$height" --at "$second" --delay 300
      want=()
      if [ "$width" -lt 107 ]; then
        want+=("$say: too few columns: this terminal has $width,"
          "the display needs 107, and $widest show every row whole.")
      fi
      if [ "$height" -lt $((nodes + 6)) ]; then
        want+=("$say: too few lines: this terminal has $height,"
          "a run of $nodes nodes needs $((nodes + 6)).")
      fi
      case ${#want[@]} in
        0)
          poll one_display
          quit_at_first
          stop_pane
          continue
          ;;
        2) [ "$width" -lt 107 ] && want+=('Widen it, or press q to quit.') ||
          want+=('Make it taller, or press q to quit.') ;;
        4) want+=('Widen it and make it taller, or press q to quit.') ;;
      esac
      message() {
        capture
        why="the size message in a pane of $width by $height"
        [ "${screen[*]:0:${#want[@]}}" = "${want[*]}" ] && [[ $last_capture != *"$rule"* ]]
      }
      poll message
      # A key other than q, answered or not, leaves the message: the
      # message is still all there is once the x has been read.
      tmx send-keys -t watch x
      poll message
      tmx resize-window -t watch -x 120 -y 40
      columns=120
      poll one_display
      quit_at_first
      stop_pane
    done
    ;;
  Limit)
    # A run of 10 nodes plays; one of 11 is refused, with its display count
    # and where to get it, unless --force is given: a limit off by one
    # either way, or a --force that is not heard, fails.
    for row in 'ten_nodes 0 ' 'eleven_nodes 1 ' 'eleven_nodes 0 --force'; do
      read -r fits refused force <<<"$row"
      find_second "$fits"
      total=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
      start_pane 120 40 --at "$second" --delay 300 ${force:+"$force"}
      if [ "$refused" -eq 1 ]; then
        poll ended
        [ "$(<"$tmp/status")" -eq 1 ] || fail "$nodes nodes: status $(<"$tmp/status"), not 1"
        {
          printf '%s: second %s draws %d nodes, %s displays;' "$say" "$second" "$nodes" "$total"
          printf ' more than 10 nodes are played only with FORCE=1\n'
          printf '%s: make run AT=%s shows its start, make save AT=%s keeps it whole\n' \
            "$say" "$second" "$second"
        } >"$tmp/want"
        cmp -s "$tmp/stderr" "$tmp/want" || fail "standard error: $(<"$tmp/stderr")"
      else
        playing() {
          ! ended || fail "$nodes nodes: the watcher ended, status $(<"$tmp/status")"
          status_after 0 playing
        }
        poll playing
        quit_at_first
      fi
      stop_pane
    done
    ;;
  EmptyList)
    # A second whose list is empty: the heading, the lists as list_hanoi
    # wrote them and the line that says there is nothing to play, status 0,
    # nothing on standard error.
    find_second no_nodes
    hanoi_at "$second" "$tmp/oracle.txt"
    start_pane 120 40 --at "$second" --delay 0.2
    check_end 0 '=== no displays to play: the list is empty'
    mapfile -t want <"$tmp/oracle.txt"
    want=("=== list_hanoi at second $second: 0 nodes, 0 displays (make watch AT=$second replays it)"
      "${want[@]}" '=== no displays to play: the list is empty')
    [ "${screen[*]:0:${#want[@]}}" = "${want[*]}" ] || fail 'not the heading, the lists and the line'
    [ ! -s "$tmp/stderr" ] || fail "standard error: $(<"$tmp/stderr")"
    ;;
  ReadError)
    # Output that is not list_hanoi's whole run: cut after its second
    # display by a list_hanoi that ends well, the watcher plays the two and
    # ends on a line that says the output could not be read and why; a
    # third display changed, the reader stops there and list_hanoi, ended
    # by the pipe it writes into, has a status: the line still names the
    # fault first. With no list at all, it says so before it plays, on
    # standard error. Status 1 every way. The stand-in runs the real
    # list_hanoi on the clock that it is given, a run of 10 nodes, more
    # than the pipes hold.
    find_second ten_nodes
    total=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
    pane_programs=$tmp/stand-in
    mkdir "$pane_programs"
    declare -A filter=(
      [cut]='{ print } /^$/ && ++n == 2 { exit }'
      [changed]='n == 2 && !changed { sub(/data/, "date"); changed = 1 } { print } /^$/ { n++ }'
    )
    for kind in cut changed garbage; do
      {
        printf '#!/bin/bash\nset -o pipefail\n'
        if [ "$kind" = garbage ]; then
          printf 'printf %q\n' 'Generated linked list (method of head)\nno list here\n'
        else
          printf '%q | awk %q\n' "$build/bin/list_hanoi" "${filter[$kind]}"
        fi
      } >"$pane_programs/list_hanoi"
      chmod +x "$pane_programs/list_hanoi"
      start_pane 120 40 --at "$second" --delay 0
      poll ended
      if [ "$kind" = garbage ]; then
        closing="$say: list_hanoi's output at second $second could not be read: "
        [[ $(<"$tmp/stderr") == "$closing"?*' (status 0)' ]] ||
          fail "$kind: standard error: $(<"$tmp/stderr")"
        check_end 1 ''
      else
        capture
        closing="=== list_hanoi's output could not be read after display 2 of $total: line "
        line=$(grep -F -- "$closing" <<<"$last_capture")
        [[ $line == "$closing"?* ]] || fail "$kind: no closing line \"$closing...\""
        [ ! -s "$tmp/stderr" ] || fail "$kind: standard error: $(<"$tmp/stderr")"
        check_end 1 "$line"
      fi
      stop_pane
    done
    ;;
  NoTmux)
    # Without tmux on the PATH: one line that names it, and nothing else.
    mkdir "$tmp/no-tools"
    PATH=$tmp/no-tools "$BASH" "$0" PlaysInPlace "$build" "$watch" 2>"$tmp/err"
    status=$?
    printf '%s\n' 'FAIL (PlaysInPlace): tmux is not installed, and these tests run the watcher in a tmux pane (apt-get install tmux)' >"$tmp/want"
    [ "$status" -eq 1 ] || fail "status $status, not 1"
    cmp -s "$tmp/err" "$tmp/want" || fail "standard error: $(<"$tmp/err")"
    ;;
  TimedOut)
    # A case that runs past its budget, with a watcher playing in its pane,
    # fails then, not before, and leaves no tmux server, no process and no
    # file. Its budget is a few seconds, time enough to start the watcher
    # on a loaded machine.
    mkdir "$tmp/inner"
    mark=watch-test-$$-$RANDOM
    inner_budget=5
    started=$EPOCHREALTIME
    TMPDIR=$tmp/inner WATCH_TEST_MARK=$mark "$BASH" "$0" Stall "$build" "$watch" "$inner_budget" \
      2>"$tmp/err"
    status=$?
    took=$((${EPOCHREALTIME/./} - ${started/./}))
    [ "$status" -eq 1 ] || fail "status $status, not 1"
    [ "$(head -n 1 "$tmp/err")" = "FAIL (Stall): ran past its time budget of $inner_budget seconds" ] ||
      fail "standard error: $(<"$tmp/err")"
    [ "$took" -ge $((inner_budget * 1000000)) ] ||
      fail "the case of a $inner_budget s budget ended after $took us"
    grep -q "^second [0-9]* | display 1 of 10 | no move yet" "$tmp/err" ||
      fail "no watcher was playing when time ran out: $(<"$tmp/err")"
    left=$(ls -A "$tmp/inner")
    [ -z "$left" ] || fail "left in TMPDIR: $left"
    # Every process the inner case started carries the mark in its
    # environment: the tmux server and what runs in its pane too.
    left=
    for environ in /proc/[0-9]*/environ; do
      if grep -qzx "WATCH_TEST_MARK=$mark" "$environ" 2>/dev/null; then
        pid=${environ#/proc/}
        gone "${pid%/environ}" || left+=" ${pid%/environ}"
      fi
    done
    [ -z "$left" ] || fail "left running:$left"
    ;;
  Stall)
    find_second three_nodes
    total=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
    start_pane 120 40 --at "$second" --delay 300
    poll status_after 0 playing
    patience=3600
    never() { false; }
    poll never
    ;;
  *) fail "no such case" ;;
esac
printf 'PASS (%s)\n' "$case_name"
