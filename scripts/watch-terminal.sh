# shellcheck shell=bash
# The terminal of watch-hanoi: its size, its keys, its modes, and the frames
# written to it, each line cut at the terminal's width so that none wraps.
# Sourced by watch-hanoi; it sets nothing.

# Cuts line $2 at $1 columns when it is wider, with > in the last column, so
# that it is never wrapped: sets the variable named $3.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
fit() {
  local -n fitted_ref=$3
  if [ "${#2}" -gt "$1" ]; then
    fitted_ref="${2:0:$1-1}>"
  else
    fitted_ref=$2
  fi
}

# Reads the size of the terminal on descriptor $1 into the variables named
# $2 (lines) and $3 (columns); 0 and 0 when it tells none.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
measure() {
  local -n lines_ref=$2 columns_ref=$3
  local size
  size=$(stty size <&"$1" 2>/dev/null) || size='0 0'
  lines_ref=${size% *}
  columns_ref=${size#* }
}

# Waits up to $2 microseconds for keys on descriptor $1, in slices of at
# most a tenth of a second so that a resize is seen soon, and adds those
# that came to the variable named $3. A wait of 0 or less still takes keys
# that are already there. Fails when the terminal hung up: its input is at
# end-of-file. The read has neither -n nor -d, with which bash would turn
# the terminal's signal keys back on while it reads; it ends at a newline
# or when its time is up, with what came before.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
read_keys() {
  local -n keys_ref=$3
  local slice=$2 status got seconds
  if [ "$slice" -le 0 ]; then
    # read -t 0 only tells whether a key is there; the key is read next.
    read -r -t 0 -u "$1" || return 0
    slice=10000
  elif [ "$slice" -gt 100000 ]; then
    slice=100000
  fi
  printf -v seconds '0.%06d' "$slice"
  IFS= read -r -t "$seconds" -u "$1" got
  status=$?
  keys_ref+=$got
  # A timeout ends read with a status above 128, end-of-file with 1.
  [ "$status" -eq 0 ] || [ "$status" -gt 128 ]
}

# Puts the terminal on descriptor $1 into the watcher's modes: keys read one
# by one, unechoed, Ctrl-C read as a key rather than sent as a signal, the
# alternate screen, the cursor hidden. leave_screen gives back the
# settings that stty -g printed before.
enter_screen() {
  stty -echo -icanon -isig min 1 time 0 <&"$1" || return 1
  printf '\e[?1049h\e[?25l'
}

# Gives the terminal on descriptor $1 back its settings $2, its normal
# screen and its cursor.
leave_screen() {
  stty "$2" <&"$1" 2>/dev/null
  printf '\e[?1049l\e[?25h' 2>/dev/null
}

# Writes frame $1 to the terminal, trying three times; fails when no try
# succeeded.
write_frame() {
  local k
  for k in 1 2 3; do
    if printf '%s\e[J' "$1" 2>/dev/null; then
      return 0
    fi
  done
  return 1
}

# Sets the variable named $1 to a frame for a terminal of $2 columns: from
# the top, the lines of the array named $3, then those of the array named
# $4, each cut to fit. Sets the variable named $5 to the lines of $4 as
# fitted, a line end between two, which is what the normal screen keeps at
# the end.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
compose_frame() {
  local -n frame_ref=$1 top_ref=$3 bottom_ref=$4 kept_ref=$5
  local line fitted kept=()
  # Each line is cleared before it is written, so that a line as wide as
  # the terminal keeps its last column.
  frame_ref=$'\e[H'
  for line in "${top_ref[@]}"; do
    fit "$2" "$line" fitted
    frame_ref+=$'\e[2K'"$fitted"$'\n'
  done
  for line in "${bottom_ref[@]}"; do
    fit "$2" "$line" fitted
    kept+=("$fitted")
  done
  printf -v kept_ref '%s\n' "${kept[@]}"
  kept_ref=${kept_ref%$'\n'}
  frame_ref+=$'\e[2K'${kept_ref//$'\n'/$'\n\e[2K'}
}

# Sets the variable named $1 to what a terminal of $3 lines and $4 columns
# lacks, in lines that start with $2, where the display needs $5 lines and
# $6 columns, $7 columns show every row whole, and the run has $8 nodes;
# empty when the terminal is large enough.
size_message() {
  local -n said_ref=$1
  local short=
  said_ref=
  if [ "$4" -lt "$6" ]; then
    said_ref+="$2: too few columns: this terminal has $4,"$'\r\n'
    said_ref+="the display needs $6, and $7 show every row whole."$'\r\n'
    short=wide
  fi
  if [ "$3" -lt "$5" ]; then
    said_ref+="$2: too few lines: this terminal has $3,"$'\r\n'
    said_ref+="a run of $8 nodes needs $5."$'\r\n'
    short+=tall
  fi
  case $short in
    wide) said_ref+='Widen it, or press q to quit.' ;;
    tall) said_ref+='Make it taller, or press q to quit.' ;;
    widetall) said_ref+='Widen it and make it taller, or press q to quit.' ;;
  esac
}
