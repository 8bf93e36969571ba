# shellcheck shell=bash
# Functions that the subcommand scripts of linked-demos (run-demos, save-run,
# watch-hanoi, draw-demos) share; sourced, not run. linked-demos exports
# where the programs are (DEMOS_BIN), where the clock fixer is (DEMOS_LIB)
# and the words that start every message (DEMOS_SAY: "linked-demos run", or
# "make run" when make runs it); they are read into bin, lib and say here.
# The caller sets `at`, the second that time() answers (seconds since the
# epoch).
# A variable that a function sets for its caller is named by the caller and
# reached through a nameref whose own name ends in _ref, which no caller's
# variable does.

# A relative folder is looked up where it is, whatever CDPATH says.
unset CDPATH
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixer=libfixed_time.so
bin=${DEMOS_BIN:-}
lib=${DEMOS_LIB:-}
say=${DEMOS_SAY:-linked-demos}

# Whether the messages are those of a make target: DEMOS_SAY starts with
# "make ", and the options are then named as make's variables.
from_make() {
  [[ $say == 'make '* ]]
}

# Prints the name that the messages give the option $1 (--at): the option
# itself, or its make variable (AT) when make runs the scripts.
option_name() {
  if from_make; then
    local name=${1#--}
    printf '%s' "${name^^}"
  else
    printf '%s' "$1"
  fi
}

# Fails, saying so, unless the value $2 of the option $1 matches the pattern
# $3; $4 is an example of a good value, $5 what the value is.
check_value() {
  [[ $2 =~ $3 ]] && return
  if from_make; then
    printf '%s: %s must be %s, such as %s=%s\n' "$say" "$(option_name "$1")" "$5" \
      "$(option_name "$1")" "$4" >&2
  else
    printf '%s: %s takes %s, such as %s %s\n' "$say" "$1" "$5" "$1" "$4" >&2
  fi
  return 1
}

# Fails, saying so, unless $1, the value of --at, is a number of seconds
# since the epoch.
check_seconds() {
  check_value --at "$1" '^[0-9]{1,18}$' "$EPOCHSECONDS" 'a number of seconds since the epoch'
}

# Prints the option $1 set to $2 as the messages spell it: "--at 5", or
# make's "AT=5" when make runs the scripts. An empty or missing $2 is a bare
# switch: "--force", or make's "FORCE=1".
spell_option() {
  if from_make; then
    printf '%s=%s' "${1^^}" "${2:-1}"
  else
    printf -- '--%s%s' "$1" "${2:+ $2}"
  fi
}

# Prints the command that runs the subcommand $1 with the options that
# follow, each a name and a value ("at 1767225600"): "linked-demos run --at
# 1767225600", or "make run AT=1767225600" when make runs the scripts.
command_line() {
  local line
  if from_make; then
    line="make $1"
  else
    line="linked-demos $1"
  fi
  shift
  while [ $# -ge 2 ]; do
    line+=" $(spell_option "$1" "$2")"
    shift 2
  done
  printf '%s' "$line"
}

# Prints "1 node" or "N nodes" for the number $1.
node_count() {
  if [ "$1" -eq 1 ]; then
    printf '1 node'
  else
    printf '%s nodes' "$1"
  fi
}

# Prints the full path of the program $1 in the folder $2 (the programs'
# folder when $2 is not given), or fails saying that it was not built.
built() {
  local path=${2-$bin}/$1
  if [ ! -x "$path" ]; then
    printf '%s: %s was not built\n' "$say" "$path" >&2
    return 1
  fi
  printf '%s' "$path"
}

# Runs a command with time() answering $at. The loader splits LD_PRELOAD at
# blanks and colons, so it holds the fixer's bare name, which the loader looks
# up along LD_LIBRARY_PATH; that splits only at colons and semicolons.
# shellcheck disable=SC2154 # at is the caller's
on_fixed_clock() {
  env FIXED_TIME="$at" LD_LIBRARY_PATH="$lib" LD_PRELOAD="$fixer" "$@"
}

# Starts the program $2 in the background with time() answering $at, its
# standard output into the file $3 and, when $4 is given, its standard
# error into the file $4; sets the variable named $1 to its process id. The
# start is a simple command, so that once env has run the program that id
# is the program's own, which a kill reaches. Assignments before the call,
# such as PRELOAD_NOTES=..., reach the program's environment.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
start_on_fixed_clock() {
  local -n started_ref=$1
  if [ $# -ge 4 ]; then
    env FIXED_TIME="$at" LD_LIBRARY_PATH="$lib" LD_PRELOAD="$fixer" "$2" >"$3" 2>"$4" &
  else
    env FIXED_TIME="$at" LD_LIBRARY_PATH="$lib" LD_PRELOAD="$fixer" "$2" >"$3" &
  fi
  started_ref=$!
}

# Starts the program $4 as start_on_fixed_clock does, its standard output
# into a fifo in a temporary folder of its own, and opens the fifo for
# reading: sets the variables named $1 (the process id) and $2 (the
# descriptor to read from). The variable named $3 holds the folder while it
# is there, for a cleanup trap, and is emptied once it is removed, as soon
# as both ends are open.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
start_into_fifo() {
  local -n fifo_fd_ref=$2 fifo_folder_ref=$3
  fifo_folder_ref=$(mktemp -d) || return 1
  mkfifo "$fifo_folder_ref/out" || return 1
  start_on_fixed_clock "$1" "$4" "$fifo_folder_ref/out"
  exec {fifo_fd_ref}<"$fifo_folder_ref/out"
  rm -rf "$fifo_folder_ref"
  fifo_folder_ref=
}

# Fails, telling who asked, unless the clock fixer loads into the program
# $2: a run on the real clock would not be the run of the second named. The
# loader's trace names every object it maps.
check_fixer() {
  if ! on_fixed_clock LD_TRACE_LOADED_OBJECTS=1 "$2" 2>&1 |
    grep -qF "$fixer => $lib/$fixer ("; then
    printf '%s: the clock fixer %s could not be loaded' "$1" "$lib/$fixer" >&2
    printf ' (a folder whose path holds a colon or a semicolon cannot be searched)\n' >&2
    return 1
  fi
}

# Stops the program whose process id is $1 and waits for it; a program that
# has ended already is only waited for. Returns its status.
stop_program() {
  kill "$1" 2>/dev/null
  wait "$1"
}

# Waits for the program whose process id is in the variable named $1 and
# empties that variable, so that a cleanup trap leaves the program be.
# Returns the program's status.
reap() {
  local -n reaped_ref=$1
  local status
  wait "$reaped_ref"
  status=$?
  reaped_ref=
  return "$status"
}

# Sets the traps every script ends by: the function $1 runs however the
# script ends, an interrupt (Ctrl-C) ends it with status 130, a TERM or a
# hang-up with 143.
on_exit() {
  # shellcheck disable=SC2064 # the function's name is taken now
  trap "$1" EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP
}

# Reads list_hanoi's output, as far as the start of its Towers of Hanoi run,
# and prints "NODES BYTES KIND": the size of the whole output, to the byte
# when KIND is "exact" (hanoi-size.awk tells when it is not). Fails when the
# text read stops before the run starts.
hanoi_size() {
  LC_ALL=C awk -f "$scripts_dir/hanoi-size.awk"
}

# Prints a size given as BYTES KIND: "356,012,237 bytes (356 MB)".
size_text() {
  LC_ALL=C awk -v mode=text -v bytes="$1" -v kind="$2" -f "$scripts_dir/sizes.awk"
}

# The number of displays that a run of n nodes writes: 2^n + 2^m - 2, with m
# half of n rounded up. Past 62 nodes it is given as that sum.
displays() {
  local n=$1 m=$((($1 + 1) / 2))
  if [ "$n" -le 62 ]; then
    printf '%d' $(((1 << n) + (1 << m) - 2))
  else
    printf '2^%d + 2^%d - 2' "$n" "$m"
  fi
}
