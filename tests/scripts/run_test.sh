#!/usr/bin/env bash
# run_test.sh: the tests of the subcommand run (scripts/run-demos): what it
# shows of each demo, the size of a run that it tells, and how it writes.
# Each case is one CTest test, run against the programs of a build folder
# with the clock fixed by its clock fixer (test_lib.sh).
# usage: run_test.sh CASE BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=test_lib.sh
. "${BASH_SOURCE[0]%/*}/test_lib.sh" "$@"

case $case in

  # A nine-node run (5,000 lines) is cut after exactly its first 300 lines,
  # those the program writes first, and the cut line gives the size of the
  # whole run as the program writes it: a cut one line off, or a size
  # counted wrong, fails here.
  CutLineGivesWholeSize)
    direct_run "$nine_node_second" "$work/run.txt" 9
    bytes=$(stat -c %s "$work/run.txt")
    "$cmd" run --at "$nine_node_second" >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run status" 0 "$?"
    expect_eq "run standard error" "" "$(cat "$work/errors.txt")"
    # The lines between list_hanoi's heading and the blank line before the
    # cut line.
    awk '/^=== list_hanoi stopped/ { exit } shown { if (held) print line; line = $0; held = 1 }
      /^=== list_hanoi at second / { shown = 1 }' "$work/shown.txt" >"$work/cut.txt"
    if ! masked "$work/cut.txt" | cmp -s - <(head -n 300 "$work/run.txt" | masked /dev/stdin); then
      fail "the lines shown are not the run's first 300: $(wc -l <"$work/cut.txt") lines"
    fi
    expect_eq "cut line" \
      "=== list_hanoi stopped after its first 300 lines: its 9 nodes make 542 displays, $(in_groups "$bytes") bytes (489 kB) in all." \
      "$(grep '^=== list_hanoi stopped' "$work/shown.txt")"
    expect_eq "keeping line" \
      "=== To keep the whole run in a file: linked-demos save --at $nine_node_second" \
      "$(grep '^=== To keep' "$work/shown.txt")"
    ;;

  # The size computed from the lists printed before the run against the
  # bytes of the whole run, for each of these numbers of nodes: 0 (no run,
  # "No linked list" with no line end), 1 (a run of one node shows the
  # towers before and after its move), 2 and 3 (the smallest recursions),
  # 6 and 7 (an even and an odd number, whose displays differ in their
  # 2^m term) and 14 (a deep recursion, 19 MB).
  SizeMatchesWholeRuns)
    while read -r second nodes; do
      direct_run "$second" "$work/run.txt" "$nodes"
      expect_eq "size of the run at $second" \
        "$nodes $(stat -c %s "$work/run.txt") exact $(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))" \
        "$(hanoi_size <"$work/run.txt")"
    done <<EOF
$empty_second 0
$one_node_second 1
1767225624 2
1767225600 3
1767225638 6
1767225647 7
1767225667 14
EOF
    ;;

  # Past 2^53 bytes a size is "about", to three digits; below, exact to the
  # byte. 41 nodes write 5.4 PB and 42 nodes 11 PB, the two sides of 2^53
  # (9.0 PB). The oracle: the displays, 2^n + 2^m - 2, and bounds on the
  # bytes, each display holding every node's cell, as wide as its list line
  # makes it, a footer of 321 bytes and n/3 to n row lines of three cells,
  # those without a node 34 bytes of filler.
  SizeAboutPast2To53)
    for nodes in 41 42; do
      "$cmd" run --nodes "$nodes" --at 1767225600 >"$work/shown.txt" 2>"$work/errors.txt"
      expect_eq "run --nodes $nodes status" 0 "$?"
      cut=$(grep '^=== list_hanoi stopped' "$work/shown.txt")
      line=$(grep -m 1 '] data: \[' "$work/shown.txt")
      # "[node] data: [value] s[tag]|", the node padded to 14 characters.
      rest="] data: [${line#*] data: [}"
      cell=$((16 + ${#rest}))
      pattern="^=== list_hanoi stopped after its first 300 lines: its $nodes nodes make ([0-9,]+) displays, (about [0-9.]+e\+[0-9]+|[0-9,]+) bytes \([0-9.]+ [kMGTPE]B\) in all\.$"
      if ! [[ $cut =~ $pattern ]]; then
        fail "cut line of $nodes nodes: $cut"
        continue
      fi
      shows=$(((1 << nodes) + (1 << ((nodes + 1) / 2)) - 2))
      expect_eq "displays of $nodes nodes" "$(in_groups "$shows")" "${BASH_REMATCH[1]}"
      size=${BASH_REMATCH[2]}
      if ! awk -v n="$nodes" -v cell="$cell" -v shows="$shows" -v size="$size" 'BEGIN {
          about = sub(/^about /, "", size)
          gsub(/,/, "", size)
          size += 0
          low = shows * (n * cell + 321 + (3 * int((n + 2) / 3) - n) * 34 + int((n + 2) / 3))
          high = shows * (n * cell + 321 + 2 * n * 34 + n) + 100000
          exit !(size >= low * 0.999 && size <= high && (about ? size >= 2 ^ 53 : size < 2 ^ 53))
        }'; then
        fail "the size of $nodes nodes, cells of $cell bytes: $cut"
      fi
    done
    ;;

  # An empty list (status 6, documented) passes, and its closing line names
  # a command that gives a run with nodes, here as make names it; that
  # command's run draws them.
  EmptyListNamesRunWithNodes)
    DEMOS_SAY='make run' "$cmd" run --at "$empty_second" >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run status" 0 "$?"
    expect_eq "run standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "closing line" \
      "=== list_hanoi exited with status 6 (the random list was empty; make run NODES=4 shows a run of four nodes)" \
      "$(grep '^=== list_hanoi exited' "$work/shown.txt")"
    "$cmd" run --nodes 4 >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run --nodes 4 status" 0 "$?"
    expect_eq "run --nodes 4 length" "Length of linked list is: 4" \
      "$(grep '^Length of linked list is: ' "$work/shown.txt")"
    ;;

  # A reader that leaves ends the script quietly with status 0: after the
  # heading (1), while list_xor still writes, after list_xor's first lines
  # (3) and amid list_hanoi's (20); with SIGPIPE taking its default action,
  # and ignored by the caller, as some callers do, where a program left to
  # ignore it would write its own message.
  QuietWhenReaderLeaves)
    for lines in 1 3 20; do
      for pipe in default ignored; do
        (
          if [ "$pipe" = ignored ]; then
            trap '' PIPE
          fi
          "$cmd" run --at "$sixteen_node_second" 2>"$work/errors.txt" |
            head -n "$lines" >/dev/null
          exit "${PIPESTATUS[0]}"
        )
        expect_eq "run status, $lines lines read, SIGPIPE $pipe" 0 "$?"
        expect_eq "run standard error, $lines lines read, SIGPIPE $pipe" "" \
          "$(cat "$work/errors.txt")"
      done
    done
    ;;

  # A non-blocking pipe as standard output, as some callers hand over: a
  # write that finds it full must wait for the reader, as the programs'
  # own writes do, not fail. Every byte of the run arrives, the bytes that
  # the run writes into a file beside it (addresses masked), with status 0:
  # into a pipe already full, whose reader starts late, and into a 4 KiB
  # pipe read slowly. A non-blocking socket, which cannot be opened again,
  # is refused before anything runs, with status 1 and a line.
  NonBlockingOutput)
    command -v perl >/dev/null || { fail "perl (Debian's perl-base) is needed"; finish; exit; }
    "$cmd" run --at "$nine_node_second" >"$work/file.txt"
    expect_eq "run into a file, status" 0 "$?"
    perl "$tests/nonblocking.pl" full "$work/count" "$cmd" run --at "$nine_node_second" \
      2>"$work/errors.txt" | { sleep 0.2 && cat; } >"$work/full.txt"
    expect_eq "run into a full pipe, status" 0 "${PIPESTATUS[0]}"
    expect_eq "run into a full pipe, standard error" "" "$(cat "$work/errors.txt")"
    tail -c +"$(($(cat "$work/count") + 1))" "$work/full.txt" >"$work/after-filler.txt"
    if ! cmp -s <(masked "$work/file.txt") <(masked "$work/after-filler.txt"); then
      fail "into a full pipe: $(wc -c <"$work/after-filler.txt") of $(wc -c <"$work/file.txt") bytes"
    fi
    perl "$tests/nonblocking.pl" small "$cmd" run --at "$nine_node_second" 2>"$work/errors.txt" |
      perl -e 'while (sysread(STDIN, my $bytes, 512)) { syswrite(STDOUT, $bytes); select(undef, undef, undef, 0.001) }' \
        >"$work/small.txt"
    expect_eq "run into a small pipe, status" 0 "${PIPESTATUS[0]}"
    expect_eq "run into a small pipe, standard error" "" "$(cat "$work/errors.txt")"
    if ! cmp -s <(masked "$work/file.txt") <(masked "$work/small.txt"); then
      fail "into a small pipe: $(wc -c <"$work/small.txt") of $(wc -c <"$work/file.txt") bytes"
    fi
    perl "$tests/nonblocking.pl" socket "$cmd" run --at "$nine_node_second" >"$work/socket.txt" \
      2>"$work/errors.txt"
    expect_eq "run into a socket, status" 1 "$?"
    expect_eq "run into a socket, standard error" \
      "linked-demos run: standard output is non-blocking and cannot be opened again to wait; nothing was done" \
      "$(cat "$work/errors.txt")"
    expect_eq "run into a socket, bytes" 0 "$(wc -c <"$work/socket.txt")"
    ;;

  *)
    printf 'run_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

finish
