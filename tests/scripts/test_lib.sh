# shellcheck shell=bash
# test_lib.sh: what the tests of the command linked-demos and its scripts
# share; sourced by run_test.sh, save_test.sh, draw_test.sh and
# command_test.sh with their own arguments, CASE BUILD_DIR. It sets up the
# case: the build's programs, the command that the build writes into its
# bin folder, the scripts' library (scripts/demo-lib.sh, whose functions run
# the programs on a fixed clock), the seconds of known draws, a scratch
# folder of the case's own, removed at the end, and the checks.
# A case file ends with `finish`: exit 0 when every check held, 77 when this
# machine cannot show the case (skip), 1 otherwise.
# The case files read the variables that this one sets.
# shellcheck disable=SC2034
set -u
usage="usage: ${0##*/} CASE BUILD_DIR"
case=${1:?$usage}
build=$(cd "${2:?$usage}" && pwd) || exit 1
scripts=$(cd "${BASH_SOURCE[0]%/*}/../../scripts" && pwd) || exit 1
tests=$(cd "${BASH_SOURCE[0]%/*}" && pwd) || exit 1
# shellcheck source-path=SCRIPTDIR/../../scripts source=demo-lib.sh
. "$scripts/demo-lib.sh"
program=$build/bin/list_hanoi
cmd=$build/bin/linked-demos
export LC_ALL=C DEMOS_BIN=$build/bin DEMOS_LIB=$build/lib
# Nothing of the caller's reaches the runs: no notes file of its own, no
# words of a make target.
unset PRELOAD_NOTES DEMOS_SAY

# Seconds of known draws; each case checks the length it relies on.
empty_second=1767225602
one_node_second=1767225606
three_node_second=1767225600
six_node_second=1767225638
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
finish() {
  [ "$failures" -eq 0 ]
}
# Stops the case as one that this machine cannot show, saying why.
skip() {
  printf 'skipped: %s\n' "$1"
  exit 77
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

# The number of displays of a run of $1 nodes: 2^n + 2^m - 2, m being half
# of n rounded up.
displays_of() {
  printf '%s' "$(((1 << $1) + (1 << (($1 + 1) / 2)) - 2))"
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

# The number of nodes that list_hanoi draws at second $1, as it prints it.
nodes_at() {
  local length
  length=$(on_fixed_clock_at "$1" | grep -m 1 '^Length of linked list is: ')
  printf '%s' "${length##*: }"
}

# The file $1 with every address replaced by 0x: addresses are no contract.
masked() {
  sed 's/0x[0-9a-f]*/0x/g' "$1"
}

# Whether the folder $1 holds no file at all.
expect_empty_folder() {
  local left
  left=$(ls -A "$1")
  expect_eq "files left in $1" "" "$left"
}

# What the folder $1 holds: each path, its kind and size, and each file's
# checksum.
snapshot() {
  (cd "$1" && find . -printf '%p %y %s\n' | sort && find . -type f -exec cksum {} + | sort)
}

# The seconds, with a fraction, since the time $1 ($EPOCHREALTIME).
seconds_since() {
  awk -v start="$1" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }'
}

# Prints the process ids of the build's list_hanoi whose standard output
# is a file in the folder $1: a program writing a save there.
writers_into() {
  local process
  for process in /proc/[0-9]*; do
    if [ "$process/exe" -ef "$program" ] &&
      [[ $(readlink "$process/fd/1" 2>/dev/null) == "$1"/* ]]; then
      printf '%s\n' "${process#/proc/}"
    fi
  done
}

# Whether the process $1 still runs: it is there and not a zombie, which
# a process whose parent was killed may stay as where nothing reaps it.
still_runs() {
  local line
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  line=${line##*) }
  [[ ${line:0:1} != [ZXx] ]]
}

# Runs a command as an ordinary user: as root, the user nobody (65534),
# whose folders the case makes; as any other user, that user. The programs
# of a coverage build write their counters under GCOV_PREFIX, a folder of
# the case's that nobody may write, not into the build, which it may not.
as_ordinary_user() {
  if [ "$EUID" -ne 0 ]; then
    "$@"
    return
  fi
  mkdir -p "$work/counters" && chown 65534:65534 "$work/counters" || return 1
  setpriv --reuid=65534 --regid=65534 --clear-groups -- env GCOV_PREFIX="$work/counters" "$@"
}

# Sets cmd to a linked-demos that an ordinary user can run, whatever the
# folders above the build allow: as root, the build installed into the
# scratch folder, which nobody may pass through; fails without setpriv.
command_for_ordinary_user() {
  if [ "$EUID" -ne 0 ]; then
    return
  fi
  if ! command -v setpriv >/dev/null; then
    fail "setpriv is needed to run as the user nobody: install the Debian package util-linux"
    finish
    exit
  fi
  chmod 711 "$work"
  (umask 022 && "${CMAKE:-cmake}" --install "$build" --prefix "$work/installed" >/dev/null) ||
    fail "cmake --install failed"
  cmd=$work/installed/bin/linked-demos
}
