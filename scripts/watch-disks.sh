# shellcheck shell=bash
# The disk view of watch-hanoi, which its t key switches to: the three
# towers drawn as disks on poles, in aligned columns, the smallest disk on
# top, each as wide as its value's rank among the run's values. A tower is
# given as its disks head first, each VALUE:TAG, separated by blanks.
# Sourced by watch-hanoi; it sets nothing.

# Sets the array named $2 to the disk widths of the values on the towers of
# the array named $1, indexed by value: odd widths from 19 to 33 by the
# value's rank among the distinct values, so that a larger value is never a
# narrower disk and up to eight distinct values each get a width of their
# own. Fails on a negative value, which list_hanoi never draws.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
disk_widths() {
  local -n of_towers_ref=$1 widths_ref=$2
  local -a values=() disks distinct
  local tower disk rank=0 steps
  for tower in "${of_towers_ref[@]}"; do
    read -r -a disks <<<"$tower"
    for disk in "${disks[@]}"; do
      [ "${disk%%:*}" -ge 0 ] || return 1
      values[${disk%%:*}]=1
    done
  done
  distinct=("${!values[@]}")
  steps=$((${#distinct[@]} > 1 ? ${#distinct[@]} - 1 : 1))
  widths_ref=()
  for disk in "${distinct[@]}"; do
    widths_ref[disk]=$((19 + 2 * (rank * 7 / steps)))
    rank=$((rank + 1))
  done
}

# Sets the array named $4 to the disk view of the three towers of the array
# named $2 in an area of $1 row lines, the disks as wide as the array named
# $3 says by value: each tower in a column of its own, its disks centred on
# a pole, the top disk, the smallest, uppermost and the bottom one on the
# last row line; then a ground line, the towers' names and an empty line.
draw_disks() {
  local -n draw_towers_ref=$2 draw_widths_ref=$3 picture_ref=$4
  # A column holds the widest disk, 33 characters, and a blank on each side.
  local -r column_width=35
  local -a disks
  local pole bars column row k disk label width fill left
  printf -v pole '%*s|%*s' $((column_width / 2)) '' $((column_width / 2)) ''
  printf -v bars '%*s' $((3 * column_width)) ''
  bars=${bars// /=}
  picture_ref=()
  for ((row = 0; row < $1; row++)); do
    picture_ref[row]=
  done
  for column in 0 1 2; do
    read -r -a disks <<<"${draw_towers_ref[column]}"
    for ((row = 0; row < $1; row++)); do
      k=$((row - $1 + ${#disks[@]}))
      if [ "$k" -lt 0 ]; then
        picture_ref[row]+=$pole
        continue
      fi
      disk=${disks[k]}
      # The value is right-aligned in two places, as wide as every value
      # of a run, so that each label has the same length and the bars on
      # either side of it the same number of signs.
      printf -v label '%2s s[%s]' "${disk%%:*}" "${disk#*:}"
      width=${draw_widths_ref[${disk%%:*}]}
      fill=$((width - 4 - ${#label}))
      [ "$fill" -ge 0 ] || fill=0 width=$((${#label} + 4))
      left=$(((column_width - width) / 2))
      printf -v disk '%*s[%s %s %s]%*s' "$left" '' "${bars:0:fill/2}" "$label" \
        "${bars:0:fill-fill/2}" $((column_width - width - left)) ''
      picture_ref[row]+=$disk
    done
  done
  printf -v label '%14s%-21s' '' 'Tower 1'
  picture_ref+=("$bars" "$label${label/1/2}${label/1/3}" '')
}
