# shellcheck shell=bash
# The displays of watch-hanoi: list_hanoi runs on the fixed clock into
# read-output, which checks its output and writes it back as records, one a
# line, a word and a blank before the rest, each display's as soon as it is
# read:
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
# The functions here start the two, read the records and wait for the two;
# what is left of them when the script ends is killed with its process
# group (supervise, in demo-lib.sh). Sourced by watch-hanoi; it sets
# nothing.

# Starts the program $3 on the clock of second $4, its output read by the
# reader $5 (read-output, in its watch mode), and opens the reader's records
# for reading, through two fifos of the folder $2, removed once both ends
# are open: sets, in the associative array named $1, pid (the program's
# process id), reader (the reader's) and records (the descriptor to read
# the records from).
# shellcheck disable=SC2034 # a nameref sets the caller's variable
start_reading() {
  local -n started_ref=$1
  local fd
  mkfifo -- "$2/output" "$2/records" || return 1
  start_on_fixed_clock "$1[pid]" "$4" "$3" "$2/output"
  "$5" watch <"$2/output" >"$2/records" &
  started_ref["reader"]=$!
  exec {fd}<"$2/records"
  started_ref["records"]=$fd
  rm -f -- "$2/output" "$2/records"
}

# Closes the records of the associative array named $1 and waits for the
# reader and the program. Returns the program's status.
finish_reading() {
  local -n finished_ref=$1
  local fd=${finished_ref[records]}
  exec {fd}<&-
  finished_ref["records"]=
  reap "$1[reader]"
  reap "$1[pid]"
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
