# shellcheck shell=bash
# Sourced by the scripts that tell how long a list_hanoi run is.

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
