# shellcheck shell=bash
# demo-lib.sh: what the subcommand scripts of linked-demos (run-demos,
# save-run, watch-hanoi, draw-demos) share: the messages and how they spell
# an option, the checks of a value, of the tools and of the temporary
# folder, the programs run on a fixed clock, the processes' ends, and the
# size of a list_hanoi run. Sourced, not run: sourcing it defines these
# functions and sets nothing else.
#
# A function takes what it works on as its arguments. The environment that
# linked-demos exports is read only where a function's comment says so:
#   DEMOS_BIN  the programs' folder (list_xor, list_hanoi, bst_demo);
#   DEMOS_LIB  the command's private folder: the clock fixer
#              libfixed_time.so, find_second and read-output, which reads
#              list_hanoi's output;
#   DEMOS_SAY  the words that start every message ("linked-demos run", or
#              "make run" when make runs it, which names the options as
#              make's variables); the running script's name when unset.
# A variable that a function sets for its caller is named by the caller and
# reached through a nameref whose own name ends in _ref, which no caller's
# variable does.
#
# run-demos, save-run, watch-hanoi and draw-demos each run twice. The process that is
# started, the supervisor (supervise), holds every trap and all the
# cleanup: it runs the script again as its worker, which sets no traps, in
# a session of its own, and at a signal kills the worker's whole process
# group and removes what it left. The worker names each thing to remove in
# the ledger, the descriptor DEMOS_LEDGER, before it makes it (note), so
# that the ledger names it whatever moment the kill comes. A script whose
# work ends with a step that must not be cut short (the rename of a save,
# the placing of a page) names that step's arguments in the ledger and
# ends; the supervisor runs the step, signals ignored (commit_step). A
# script that has more to do in the supervisor defines before_worker, run
# before any trap is set and the worker started, and after_worker, run
# once the worker's group is gone, however it ended, with the signals
# ignored and the state file of the ledger as its argument (watch-hanoi
# gives the terminal back there).

# ---- Messages and options ---------------------------------------------------

# Prints the words that start every message: DEMOS_SAY, or the running
# script's name.
say_words() {
  printf '%s' "${DEMOS_SAY:-${0##*/}}"
}

# Writes one line on standard error: the words of say_words, a colon, and
# the printf format $1 filled with the arguments after it.
complain() {
  local format=$1
  shift
  # shellcheck disable=SC2059 # the caller's format
  printf "%s: $format\n" "${DEMOS_SAY:-${0##*/}}" "$@" >&2
  return 0
}

# Whether the messages are those of a make target: DEMOS_SAY starts with
# "make ", and the options are then named as make's variables.
from_make() {
  [[ ${DEMOS_SAY:-} == 'make '* ]]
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

# Prints the option $1 (at) set to $2 as the messages spell it: "--at 5",
# or make's "AT=5" when make runs the scripts. An empty or missing $2 is a
# bare switch: "--force", or make's "FORCE=1".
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
  local line word
  if from_make; then
    line="make $1"
  else
    line="linked-demos $1"
  fi
  shift
  while [ $# -ge 2 ]; do
    word=$(spell_option "$1" "$2")
    line+=" $word"
    shift 2
  done
  printf '%s' "$line"
}

# Fails, saying so, unless the value $2 of the option $1 (--delay) matches
# the pattern $3; $4 is an example of a good value, $5 what the value is
# ("a number of seconds").
check_value() {
  [[ $2 =~ $3 ]] && return
  complain '%s takes %s, such as %s' "$(option_name "$1")" "$5" "$(spell_option "${1#--}" "$4")"
  return 1
}

# Fails, saying so, unless the value $2 of the option $1 is a whole number
# from 0 to $3 (digits only; leading zeros are allowed); $4 is an example,
# $5 what the number is. A number past $3 is named out of range, with the
# range.
check_number() {
  check_value "$1" "$2" '^[0-9]+$' "$4" "$5" || return 1
  local digits
  [[ $2 =~ ^0*([0-9]+)$ ]]
  digits=${BASH_REMATCH[1]}
  if [ "${#digits}" -gt "${#3}" ] || { [ "${#digits}" -eq "${#3}" ] && [[ $digits > $3 ]]; }; then
    complain '%s is out of range: %s takes %s from 0 to %s' "$(spell_option "${1#--}" "$2")" \
      "$(option_name "$1")" "$5" "$3"
    return 1
  fi
}

# Fails, saying so, unless $1, the value of --at, is a number of seconds
# since the epoch that the programs' clock can be fixed at: 0 to
# 999,999,999,999,999,999.
check_seconds() {
  check_number --at "$1" 999999999999999999 "$EPOCHSECONDS" 'a number of seconds since the epoch'
}

# Writes the printf format $2, filled with the arguments after it, to
# standard output. Fails when the write does, setting the variable named $1
# to the reason: the system's words for the error ("No space left on
# device"), "Broken pipe" when the reader of a pipe has left, whatever
# SIGPIPE's disposition, "Bad file descriptor" when standard output is
# closed.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
print_out() {
  local -n reason_ref=$1
  local format=$2 said="" status
  shift 2
  # The write is made in a subshell, whose standard error holds printf's
  # message and whose SIGPIPE kills only itself; descriptor 3 carries the
  # standard output into it.
  # shellcheck disable=SC2059 # the caller's format
  { said=$({ printf "$format" "$@" >&3; } 2>&1); } 2>/dev/null 3>&1
  status=$?
  if [ "$status" -eq 0 ]; then
    return 0
  fi
  if [ "$status" -eq 141 ]; then
    reason_ref='Broken pipe'
  elif [ -n "$said" ]; then
    reason_ref=${said##*: }
  else
    reason_ref='Bad file descriptor'
  fi
  return 1
}

# Writes the line that says that standard output could not be written, for
# the reason $1 (print_out's), and, after a semicolon, $2 when it is given,
# such as "nothing was written".
complain_unwritten() {
  complain 'standard output could not be written (%s)%s' "$1" "${2:+; $2}"
}

# Prints "1 node" or "N nodes" for the number $1.
node_count() {
  if [ "$1" -eq 1 ]; then
    printf '1 node'
  else
    printf '%s nodes' "$1"
  fi
}

# ---- What a script needs ----------------------------------------------------

# Fails, naming the first of the tools $1... that no folder of PATH holds.
need_tools() {
  local tool
  for tool; do
    if ! type -P -- "$tool" >/dev/null; then
      complain 'needs %s, which is not on PATH' "$tool"
      return 1
    fi
  done
}

# Prints the full path of the program $1 in the folder $2 (DEMOS_BIN when
# $2 is not given), or fails saying that it was not built.
built() {
  local path=${2-${DEMOS_BIN:-}}/$1
  if [ ! -x "$path" ]; then
    complain '%s was not built' "$path"
    return 1
  fi
  printf '%s' "$path"
}

# ---- The ledger --------------------------------------------------------------

# Names in the ledger (the descriptor DEMOS_LEDGER, which linked-demos
# reads once the worker has ended) the thing $2 as one of the kind $1:
#   file    a file that the worker makes, removed unless the last step ran;
#   temp    a folder of the worker's own, removed with all it holds;
#   made    a folder made to hold the output, removed, from the last named
#           on, if still empty and unless the last step ran;
#   drop    a name given before that is not the worker's after all;
#   arg     an argument of the last step (commit_step);
#   commit  the work done but the last step, which the supervisor runs;
#   state   the path of a file that the worker keeps what after_worker
#           shows in (a temp folder of the worker's holds it).
# Each record is the kind and the thing, each ended by a NUL byte, so that
# a name may hold any other byte. Without DEMOS_LEDGER (a script run alone)
# nothing is noted.
note() {
  if [ -n "${DEMOS_LEDGER:-}" ]; then
    printf '%s\0%s\0' "$1" "$2" >&"$DEMOS_LEDGER"
  fi
}

# Sets the variable named $1 to a name that nothing holds now: $2, a dot,
# six random letters and digits, then $3.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
free_name() {
  local -n free_ref=$1
  local letters=abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 k
  while :; do
    free_ref=$2.
    for ((k = 0; k < 6; k++)); do
      free_ref+=${letters:SRANDOM % 62:1}
    done
    free_ref+=$3
    if [ ! -e "$free_ref" ] && [ ! -L "$free_ref" ]; then
      return
    fi
  done
}

# Makes the folder $2.XXXXXX (free_name), mode 700, named in the ledger as
# the kind $3 before it is made. Sets the variable named $1 to its path,
# or, when it fails, to mkdir's words for the reason. A name taken
# meanwhile is tried again with another.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
new_folder() {
  local -n new_ref=$1
  local name tries failure
  for ((tries = 0; tries < 100; tries++)); do
    free_name name "$2" ''
    note "$3" "$name"
    if failure=$(mkdir -m 700 -- "$name" 2>&1); then
      new_ref=$name
      return 0
    fi
    note drop "$name"
    if [ ! -e "$name" ] && [ ! -L "$name" ]; then
      break
    fi
  done
  new_ref=${failure##*: }
  return 1
}

# Makes a new folder in TMPDIR (/tmp when TMPDIR is unset or empty) whose
# name starts with $2, named in the ledger (temp), and sets the variable
# named $1 to its path; fails with one line that names TMPDIR and what is
# wrong with it.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
temp_folder() {
  local -n folder_ref=$1
  local parent=${TMPDIR:-/tmp} made where
  if new_folder made "$parent/$2" temp; then
    folder_ref=$made
    return
  fi
  if [ -n "${TMPDIR:-}" ]; then
    where="TMPDIR=$TMPDIR"
  else
    where="/tmp (TMPDIR is unset or empty)"
  fi
  complain 'cannot make a temporary folder in %s: %s' "$where" "$made"
  return 1
}

# Fails with temp_folder's line unless a temporary folder can be made now;
# leaves nothing behind.
check_temp_folder() {
  local probe
  temp_folder probe check && rmdir -- "$probe" && note drop "$probe"
}

# Makes the descriptor $1 (1 or 2) wait when it is full, where a
# non-blocking one would fail with EAGAIN: a non-blocking pipe, fifo or
# terminal is opened again through /proc, the new open being blocking and
# the caller's own left as it is. A pipe is first opened for reading and
# writing too, so that the new writing end never waits for a reader; it is
# closed at once, so that a reader that leaves is seen as before. Fails for
# a non-blocking descriptor of another kind, such as a socket.
blocking_output() {
  local key value flags=0 spare
  if [ -r "/proc/self/fdinfo/$1" ]; then
    while read -r key value; do
      if [ "$key" = flags: ]; then
        flags=$value
      fi
    done <"/proc/self/fdinfo/$1"
  fi
  # O_NONBLOCK is 04000 on Linux.
  if (((8#$flags & 8#4000) == 0)); then
    return 0
  fi
  if [ -p "/proc/self/fd/$1" ]; then
    exec {spare}<>"/proc/self/fd/$1" || return 1
  elif [ ! -t "$1" ]; then
    return 1
  fi
  case $1 in
    1) exec 1>/proc/self/fd/1 ;;
    2) exec 2>/proc/self/fd/2 ;;
    *) return 1 ;;
  esac
  if [ -n "${spare:-}" ]; then
    exec {spare}>&-
  fi
}

# ---- The programs on a fixed clock ------------------------------------------

# Runs a command with time() answering the second $1; the command and its
# arguments follow. The clock fixer is loaded from DEMOS_LIB. The loader
# splits LD_PRELOAD at blanks and colons, so it holds the fixer's bare
# name, which the loader looks up along LD_LIBRARY_PATH; that splits only
# at colons and semicolons.
on_fixed_clock() {
  env FIXED_TIME="$1" LD_LIBRARY_PATH="${DEMOS_LIB:-}" LD_PRELOAD=libfixed_time.so "${@:2}"
}

# Starts the program $3 in the background with time() answering the second
# $2, its standard output into the file $4 and, when $5 is given, its
# standard error into the file $5; sets the variable named $1 to its
# process id. The start is a simple command, so that once env has run the
# program that id is the program's own, which a kill reaches. Assignments
# before the call, such as PRELOAD_NOTES=..., reach the program's
# environment. The clock fixer is loaded from DEMOS_LIB.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
start_on_fixed_clock() {
  local -n started_ref=$1
  if [ $# -ge 5 ]; then
    env FIXED_TIME="$2" LD_LIBRARY_PATH="${DEMOS_LIB:-}" LD_PRELOAD=libfixed_time.so "$3" \
      >"$4" 2>"$5" &
  else
    env FIXED_TIME="$2" LD_LIBRARY_PATH="${DEMOS_LIB:-}" LD_PRELOAD=libfixed_time.so "$3" >"$4" &
  fi
  started_ref=$!
}

# Starts the program $5 on the clock of second $4 as start_on_fixed_clock
# does, its standard output into a fifo in a temporary folder of its own
# (temp_folder), and opens the fifo for reading: sets the variables named
# $1 (the process id) and $2 (the descriptor to read from). The folder is
# removed as soon as both ends are open; the variable named $3 holds it
# while it is there, and is emptied then.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
start_into_fifo() {
  local -n fifo_fd_ref=$2 fifo_folder_ref=$3
  temp_folder "$3" fifo || return 1
  mkfifo -- "$fifo_folder_ref/out" || return 1
  start_on_fixed_clock "$1" "$4" "$5" "$fifo_folder_ref/out"
  exec {fifo_fd_ref}<"$fifo_folder_ref/out"
  rm -rf -- "$fifo_folder_ref"
  note drop "$fifo_folder_ref"
  fifo_folder_ref=
}

# Fails, saying so, unless the clock fixer of DEMOS_LIB loads into the
# program $1: a run on the real clock would not be the run of the second
# named. The loader's trace names every object it maps.
check_fixer() {
  if ! on_fixed_clock 0 LD_TRACE_LOADED_OBJECTS=1 "$1" 2>&1 |
    grep -qF "libfixed_time.so => ${DEMOS_LIB:-}/libfixed_time.so ("; then
    complain 'the clock fixer %s could not be loaded (a folder whose path holds a colon or a semicolon cannot be searched)' \
      "${DEMOS_LIB:-}/libfixed_time.so"
    return 1
  fi
}

# ---- Processes and the script's end -----------------------------------------

# Waits for the program whose process id is in the variable named $1 and
# empties that variable. Returns the program's status.
reap() {
  local -n reaped_ref=$1
  local status
  wait "$reaped_ref"
  status=$?
  reaped_ref=
  return "$status"
}

# ---- The supervisor -------------------------------------------------------

# Runs the script $1, the one that calls this, again with the arguments
# after it, as the worker, and waits for it in the wait builtin, where a
# signal's trap runs at once. The worker runs in a session, and so a
# process group, of its own, which a Ctrl-C at the terminal does not
# reach, with SIGINT, SIGHUP, SIGTERM and SIGPIPE at their default actions
# (an asynchronous command would otherwise ignore SIGINT, and a caller may
# ignore any of them); it sets no traps, and names in the ledger
# (DEMOS_LEDGER, a pipe whose ends this shell holds) what it makes, before
# it makes it. Once it has ended, the last step that it named, if it ended
# well, runs with the signals ignored (commit_step), what it left is
# removed (clean_up), and the command ends with the step's status, or the
# worker's. A signal before the last step begins stops everything
# (interrupted). The hooks before_worker and after_worker run when the
# script defines them. Never returns.
supervise() {
  local ledger before worker status committed=0 step_at=$1 state=''
  local -a files=() temps=() made=() step=()
  need_tools env setsid rm rmdir sleep || exit 1
  run_hook before_worker
  exec {ledger}<> <(:) || exit 1
  before=$!
  trap 'interrupted INT 130' INT
  trap 'interrupted HUP 129' HUP
  trap 'interrupted TERM 143' TERM
  DEMOS_LEDGER=$ledger env --default-signal=INT,HUP,TERM,PIPE setsid -- "$BASH" -- "$@" <&0 &
  worker=$!
  wait "$worker"
  status=$?
  hold_signals
  # Whatever of the worker's group outlives it is killed, and waited for.
  if kill -0 -- "-$worker" 2>/dev/null; then
    stop_group "$worker"
  fi
  read_ledger
  if [ "$status" -eq 0 ] && [ "${#step[@]}" -gt 0 ]; then
    commit_step "$step_at" "${step[@]}"
    status=$?
    if [ "$status" -eq 0 ]; then
      committed=1
    fi
  fi
  run_hook after_worker "$state"
  clean_up "$committed"
  exit "$status"
}

# From here on, SIGINT, SIGHUP and SIGTERM are ignored, and so are they in
# every command started after. The traps pass through a command that does
# nothing first: bash complains on standard error of a signal that it
# caught for a trap and finds ignored when it comes to run it, which one
# that comes while the traps change would be; so a signal caught before
# the change runs that command, and bash's word on one caught during the
# change's own moment goes nowhere.
hold_signals() {
  trap : INT HUP TERM
  :
  { trap '' INT HUP TERM; :; } 2>/dev/null
}

# Runs the function $1 with the arguments after it when the script defines
# it; does nothing otherwise.
run_hook() {
  if declare -F "$1" >/dev/null; then
    "$@"
  fi
}

# Answers the signal $1 (INT, HUP or TERM) that comes while the worker may
# run: ignores any other signal from then on, kills the worker's process
# group, if it has started ($! then names it, since nothing else is started
# after the ledger), and waits until no process of it is left, runs
# after_worker, removes what the ledger names, the last step not run, and
# ends the command by the signal itself, whose status a caller sees: $2.
interrupted() {
  hold_signals
  if [ "$!" != "$before" ]; then
    stop_group "$!"
  fi
  read_ledger
  run_hook after_worker "$state"
  clean_up 0
  trap - "$1"
  kill -s "$1" "$$"
  exit "$2"
}

# Kills what is left of the worker, whose process id, process group and
# session are $1: the worker first, so that it starts nothing more, then
# its group. Waits for the worker, then until no process of the group is
# left but zombies (which may be nobody's to reap), at most about ten
# seconds: a process that is being killed can still finish the call it is
# in, such as the making of a folder.
stop_group() {
  local tries
  kill -KILL "$1" 2>/dev/null
  kill -KILL -- "-$1" 2>/dev/null
  wait "$1" 2>/dev/null
  for ((tries = 0; tries < 1000; tries++)); do
    group_alive "$1" || return 0
    sleep 0.01
  done
}

# Whether a process of the process group $1 is alive: neither a zombie nor
# dead. Its state and group follow the name in /proc/PID/stat, after the
# name's closing parenthesis.
group_alive() {
  local stat line fields
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    fields=${line##*) }
    if [[ $fields =~ ^([A-Za-z])\ -?[0-9]+\ ([0-9]+)\  ]] && [ "${BASH_REMATCH[2]}" = "$1" ] &&
      [[ ${BASH_REMATCH[1]} != [ZXx] ]]; then
      return 0
    fi
  done
  return 1
}

# Reads the ledger (note, in demo-lib.sh) into supervise's arrays: files,
# temps and made, each name as often as it is named and not dropped,
# step, the last step's arguments once the worker has named it (commit),
# and state, the last state file named.
# The ledger is read up to a field that this shell writes after the worker
# has ended, one that no record holds, so that a record cut short by the
# kill does not stop the reading.
read_ledger() {
  local end="end of the ledger $$ $SRANDOM" field kind='' name k
  local -a args=()
  printf '%s\0' "$end" >&"$ledger"
  while IFS= read -r -d '' field && [ "$field" != "$end" ]; do
    if [ -z "$kind" ]; then
      kind=$field
      continue
    fi
    name=$field
    case $kind in
      file) files+=("$name") ;;
      temp) temps+=("$name") ;;
      made) made+=("$name") ;;
      arg) args+=("$name") ;;
      commit) step=("${args[@]}") ;;
      state) state=$name ;;
      drop)
        for k in "${!files[@]}"; do
          [ "${files[k]}" != "$name" ] || unset 'files[k]'
        done
        for k in "${!temps[@]}"; do
          [ "${temps[k]}" != "$name" ] || unset 'temps[k]'
        done
        for k in "${!made[@]}"; do
          [ "${made[k]}" != "$name" ] || unset 'made[k]'
        done
        ;;
    esac
    kind=''
  done <&"$ledger"
}

# Runs the last step of the script $1, with the arguments after it: the
# script again, given --commit and them, with SIGINT, SIGHUP and SIGTERM
# ignored (as they are here), so that once it begins it goes to its end.
# Returns its status.
commit_step() {
  "$BASH" -- "$1" --commit "${@:2}"
}

# Removes what supervise's arrays name: the temporary folders with all
# they hold; unless $1 is 1 (the last step ran), the files, and the folders
# made for the output while they are empty, the last made first.
clean_up() {
  local k
  if [ "${#temps[@]}" -gt 0 ]; then
    rm -rf -- "${temps[@]}"
  fi
  if [ "$1" -eq 1 ]; then
    return
  fi
  if [ "${#files[@]}" -gt 0 ]; then
    rm -f -- "${files[@]}"
  fi
  local -a order=("${!made[@]}")
  for ((k = ${#order[@]} - 1; k >= 0; k--)); do
    rmdir -- "${made[order[k]]}" 2>/dev/null
  done
}

# ---- The size of a list_hanoi run -------------------------------------------

# Reads list_hanoi's output on standard input, as far as the end of its
# sorted list, and prints "NODES BYTES KIND DISPLAYS": the size of the
# whole output, to the byte when KIND is "exact" ("at-least" when an address
# is wider than the cells count it, "about" past 2^53 bytes), and the
# number of displays as displays prints it. Fails, saying so, when the text
# read does not fit or stops before the sorted list is whole. read-output,
# of DEMOS_LIB, reads it.
hanoi_size() {
  local reader
  reader=$(built read-output "${DEMOS_LIB:-}") || return 1
  "$reader" size
}

# Prints the number of displays that a run of $1 nodes writes: 2^n + 2^m -
# 2, with m half of n rounded up, given as that sum past 62 nodes.
# read-output, of DEMOS_LIB, counts them.
displays() {
  local reader
  reader=$(built read-output "${DEMOS_LIB:-}") || return 1
  "$reader" displays "$1"
}

# Prints the whole number $1 with its digits in groups of three
# ("1,049,598"); any other text as it is.
grouped() {
  LC_ALL=C awk -v mode=count -v count="$1" -f "${BASH_SOURCE[0]%/*}/sizes.awk"
}

# Prints a size given as BYTES KIND: "356,012,237 bytes (356 MB)".
size_text() {
  LC_ALL=C awk -v mode=text -v bytes="$1" -v kind="$2" -f "${BASH_SOURCE[0]%/*}/sizes.awk"
}

# Whether $1 bytes, rounded up to whole blocks of $2 bytes, fit in the $3
# bytes free.
fits() {
  local answer
  answer=$(LC_ALL=C awk -v mode=fits -v bytes="$1" -v block="$2" -v free="$3" \
    -f "${BASH_SOURCE[0]%/*}/sizes.awk") && [ "$answer" = yes ]
}

# Prints the progress line of a write begun at the time $4 that has written
# $1 of $2 bytes by the time $5 (times in seconds, with a fraction), its
# bar $3 characters wide.
progress_line() {
  LC_ALL=C awk -v mode=bar -v done="$1" -v total="$2" -v width="$3" -v start="$4" -v now="$5" \
    -f "${BASH_SOURCE[0]%/*}/sizes.awk"
}
