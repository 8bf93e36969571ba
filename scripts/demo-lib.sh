# shellcheck shell=bash
# Functions that run-demos, save-run and watch-hanoi share; sourced, not
# run. The caller sets `at` (the second that time() answers, seconds since
# the epoch) and `lib` (the full path of the build's folder of the clock
# fixer).

# A relative folder is looked up where it is, whatever CDPATH says.
unset CDPATH
scripts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fixer=libfixed_time.so

# Fails, telling who asked, unless $2 is a number of seconds since the
# epoch.
check_seconds() {
  if ! [[ $2 =~ ^[0-9]{1,18}$ ]]; then
    printf '%s: AT must be a number of seconds since the epoch, such as AT=%s\n' \
      "$1" "$(date +%s)" >&2
    return 1
  fi
}

# Runs a command with time() answering $at. The loader splits LD_PRELOAD at
# blanks and colons, so it holds the fixer's bare name, which the loader looks
# up along LD_LIBRARY_PATH; that splits only at colons and semicolons.
# shellcheck disable=SC2154 # at and lib are the caller's
on_fixed_clock() {
  env FIXED_TIME="$at" LD_LIBRARY_PATH="$lib" LD_PRELOAD="$fixer" "$@"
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
