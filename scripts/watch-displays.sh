# shellcheck shell=bash
# The displays of watch-hanoi: list_hanoi runs on the fixed clock into a
# reader that checks its output and writes it back as records, one a line,
# a word and a blank before the rest:
#   lists <line>                 each line before the first display
#   nodes <n> <displays> <footer> <widest>
#                                the run's size, the columns of the footer's
#                                rule, the columns that show every row whole
#   display <k>                  display k begins
#   move <text>                  the last move made so far ("no move yet")
#   repeat <j> <reason>          display k shows the state of display j
#   calls <f1> ... <fk> <where>  the active calls of the recursion
#   tower <c> <disk> ...         tower c's disks head first, each VALUE:TAG
#   row <line>                   a row line, top line first
#   footer <line>                a footer line
#   end                          the display is complete
#   done                         the whole output was read and checked
#   error <text>                 the reading failed
# The functions here start the two, read the records and stop the two.
# Sourced by watch-hanoi; it sets nothing.

# Reads list_hanoi's output on standard input and writes its records on
# standard output, each display's as soon as it is read; the nodes record
# follows the first display's reading, whose last row line gives the widths
# of a node cell and of a filler cell. Fails, after an error record, when
# the output ends before its length line or its last display.
hanoi_records() {
  local line nodes='' rules=0 k=0 moves=0 total=0 widest=0 cell filler spread move
  local -a rows footer towers was disks disks_before
  local -A changed
  while IFS= read -r line || [ -n "$line" ]; do
    printf 'lists %s\n' "$line"
    case $line in
      'Length of linked list is: '*) nodes=${line#*: } ;;
      -------------)
        rules=$((rules + 1))
        [ "$rules" -lt 2 ] || break
        ;;
    esac
  done
  if ! [[ $nodes =~ ^[0-9]+$ ]]; then
    printf 'error no line "Length of linked list is: <n>"\n'
    return 1
  fi
  if [ "$nodes" -gt 0 ]; then
    total=$(displays "$nodes")
  fi
  move='no move yet'
  while read_written_display rows footer; do
    k=$((k + 1))
    was=("${towers[@]}")
    towers=('' '' '')
    for line in "${rows[@]}"; do
      for cell in 0 1 2; do
        filler=${line%%|*} line=${line#*|}
        if [[ $filler =~ data:\ \[\ *(-?[0-9]+)\]\ s\[(.*)\]$ ]]; then
          towers[cell]="${BASH_REMATCH[1]}:${BASH_REMATCH[2]} ${towers[cell]}"
        fi
      done
    done
    towers=("${towers[@]% }")
    if [ "$k" -eq 1 ]; then
      # One node cell in each tower that can hold one beside the others,
      # filler cells for the rest.
      cell=${rows[-1]%%|*}
      filler=${rows[-1]#*|}
      filler=${filler%%|*}
      spread=$((nodes < 3 ? nodes : 3))
      widest=$((spread * (${#cell} + 1) + (3 - spread) * (${#filler} + 1)))
      printf 'nodes %d %s %d %d\n' "$nodes" "$total" "${#footer[0]}" "$widest"
    fi
    printf 'display %d\n' "$k"
    changed=()
    for cell in 0 1 2; do
      read -r -a disks <<<"${towers[cell]}"
      read -r -a disks_before <<<"${was[cell]-}"
      if [ "${#disks[@]}" -lt "${#disks_before[@]}" ]; then
        changed[from]=$((cell + 1))
      elif [ "${#disks[@]}" -gt "${#disks_before[@]}" ]; then
        changed[to]=$((cell + 1)) changed[disk]=${disks[0]}
      fi
    done
    if [ -n "${changed[from]-}" ] && [ -n "${changed[to]-}" ]; then
      moves=$((moves + 1))
      move="move $moves of $(((1 << nodes) - 1)): ${changed[disk]%%:*} ${changed[disk]#*:}"
      move+=" from Tower ${changed[from]} to Tower ${changed[to]}"
    fi
    printf 'move %s\n' "$move"
    if [ "$k" -gt 1 ] && [ "${towers[*]}" = "${was[*]}" ]; then
      printf 'repeat %d no disk moved since display %d\n' $((k - 1)) $((k - 1))
    fi
    for cell in 0 1 2; do
      printf 'tower %d%s\n' $((cell + 1)) "${towers[cell]:+ ${towers[cell]}}"
    done
    printf 'row %s\n' "${rows[@]}"
    printf 'footer %s\n' "${footer[@]}"
    printf 'end\n'
  done
  if [ "$k" -ne "$total" ]; then
    printf 'error the output ended after display %d of %s\n' "$k" "$total"
    return 1
  fi
  if [ "$nodes" -eq 0 ]; then
    printf 'nodes 0 0 106 0\n'
  fi
  printf 'done\n'
}

# Reads the next display of list_hanoi's output on standard input: sets the
# arrays named $1 (its row lines, from the top) and $2 (its three footer
# lines); fails at the end of the output. The footer starts at a rule of
# hyphens alone.
read_written_display() {
  local -n rows_ref=$1 footer_ref=$2
  local line
  rows_ref=() footer_ref=()
  while IFS= read -r line; do
    if [[ $line =~ ^-{100,}$ ]]; then
      footer_ref=("$line")
      IFS= read -r line && footer_ref+=("$line")
      IFS= read -r line && footer_ref+=("$line")
      # The empty line that ends every display.
      IFS= read -r line
      return 0
    fi
    rows_ref+=("$line")
  done
  return 1
}

# Starts the program $2 on the fixed clock, its output read by the reader,
# and opens the reader's records for reading, through two fifos of a
# temporary folder: sets, in the associative array named $1, pid (the
# program's process id), reader (the reader's), records (the descriptor to
# read the records from) and tmp (the folder, while it is there).
start_reading() {
  local -n started_ref=$1
  local fd
  started_ref["tmp"]=$(mktemp -d) || return 1
  mkfifo "${started_ref[tmp]}/output" "${started_ref[tmp]}/records" || return 1
  start_on_fixed_clock "$1[pid]" "$2" "${started_ref[tmp]}/output"
  hanoi_records <"${started_ref[tmp]}/output" >"${started_ref[tmp]}/records" &
  started_ref["reader"]=$!
  exec {fd}<"${started_ref[tmp]}/records"
  started_ref["records"]=$fd
  rm -rf "${started_ref[tmp]}"
  started_ref["tmp"]=
}

# Closes the records of the associative array named $1 and waits for the
# reader and the program, emptying what start_reading set, so that a
# cleanup leaves them be. Returns the program's status.
finish_reading() {
  local -n finished_ref=$1
  local fd=${finished_ref[records]}
  exec {fd}<&-
  finished_ref["records"]=
  reap "$1[reader]"
  reap "$1[pid]"
}

# Stops what start_reading left running in the associative array named $1:
# the reader and the program, each stopped and waited for.
stop_reading() {
  local -n stopped_ref=$1
  local part
  for part in reader pid; do
    if [ -n "${stopped_ref[$part]}" ]; then
      stop_program "${stopped_ref[$part]}" 2>/dev/null
    fi
  done
  if [ -n "${stopped_ref[tmp]}" ]; then
    rm -rf "${stopped_ref[tmp]}"
  fi
}

# Reads the next record from descriptor $1: sets the variables named $2 (its
# word) and $3 (the rest, empty when there is none); fails at the end of
# the records.
# shellcheck disable=SC2034 # a nameref sets the caller's variable
read_record() {
  local -n word_ref=$2 text_ref=$3
  local line
  IFS= read -r line <&"$1" || return 1
  word_ref=${line%% *}
  text_ref=
  if [ "$word_ref" != "$line" ]; then
    text_ref=${line#* }
  fi
}

# Reads the records before the first display from descriptor $1 into the
# associative array named $2: lists (the lines, a line end after each),
# nodes, displays, footer and widest. Fails, with error set to what went
# wrong, on an error record or when the records end or stray first.
read_run() {
  local -n run_ref=$2
  local word text
  run_ref["lists"]=
  while read_record "$1" word text; do
    case $word in
      lists) run_ref["lists"]+=$text$'\n' ;;
      nodes)
        read -r "run_ref[nodes]" "run_ref[displays]" "run_ref[footer]" "run_ref[widest]" <<<"$text"
        return 0
        ;;
      error)
        run_ref["error"]=$text
        return 1
        ;;
      *) break ;;
    esac
  done
  run_ref["error"]='the reader wrote no size of the run'
  return 1
}

# Reads the next display from descriptor $1 into the associative array
# named $2: number, move, repeat (the display it repeats and why, or
# empty), calls (or empty), tower1 to tower3, rows and footer (their lines,
# a line end between two). Returns 1 after the last display, and 2, with
# error set to what went wrong, on an error record or when the records end
# or stray first.
read_display() {
  local -n display_ref=$2
  local word text
  display_ref=([number]='' [move]='' [repeat]='' [calls]='' [tower1]='' [tower2]='' [tower3]=''
    [rows]='' [footer]='' [error]='')
  while read_record "$1" word text; do
    case $word in
      display) display_ref["number"]=$text ;;
      move | repeat | calls) display_ref["$word"]=$text ;;
      tower) display_ref["tower${text:0:1}"]=${text:2} ;;
      row) display_ref["rows"]+=${display_ref[rows]:+$'\n'}$text ;;
      footer) display_ref["footer"]+=${display_ref[footer]:+$'\n'}$text ;;
      end) return 0 ;;
      done)
        [ -n "${display_ref[number]}" ] || return 1
        break
        ;;
      error)
        display_ref["error"]=$text
        return 2
        ;;
      *) break ;;
    esac
  done
  display_ref["error"]='the records ended in the middle of a display'
  return 2
}
