#!/usr/bin/env bash
# command_test.sh: the tests of the command linked-demos itself: its options
# and values, the search for a second, the hand-over to the subcommands,
# what it needs of its environment (TMPDIR, PATH, its outputs, the clock
# fixer), the installed command, and shellcheck over every script.
# Each case is one CTest test, run against the programs of a build folder
# with the clock fixed by its clock fixer (test_lib.sh).
# usage: command_test.sh CASE BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=test_lib.sh
. "${BASH_SOURCE[0]%/*}/test_lib.sh" "$@"

case $case in

  # Every bad option or value is named on one line, with status 2 and
  # nothing run; under make's words the options are named as make's
  # variables. A number past its range is named so, with the range, and
  # each bound is tried at its edge: 999 nodes, the most that
  # linked-demos(1) states, are searched for (in the last ten seconds
  # that --at takes), 1000 are refused. Each row: the words (DEMOS_SAY), the
  # arguments (one a field, split at commas), the status, the line (a
  # pattern: # is any number).
  Options)
    mkdir "$work/here"
    while IFS='|' read -r say args status said; do
      IFS=, read -r -a words <<<"$args"
      (cd "$work/here" && DEMOS_SAY=$say "$cmd" "${words[@]}") >"$work/said.txt" \
        2>"$work/errors.txt"
      expect_eq "status of [$args]" "$status" "$?"
      pattern=${said//#/[0-9]+}
      if ! [[ $(cat "$work/errors.txt") =~ ^$pattern$ ]]; then
        fail "[$args]: $(cat "$work/errors.txt")"
      fi
      expect_eq "standard output of [$args]" "" "$(cat "$work/said.txt")"
    done <<END
|walk|2|linked-demos: no subcommand walk \(run, save, watch or draw; linked-demos --help tells more\)
|run,--at,12x|2|linked-demos run: --at takes a number of seconds since the epoch, such as --at #
|run,--at=1e9|2|linked-demos run: --at takes a number of seconds since the epoch, such as --at #
|run,--at,1234567890123456789|2|linked-demos run: --at 1234567890123456789 is out of range: --at takes a number of seconds since the epoch from 0 to 999999999999999999
|run,--nodes,four|2|linked-demos run: --nodes takes a number of nodes, such as --nodes 4
|run,--nodes|2|linked-demos run: --nodes needs a value
|run,--out,x|2|linked-demos run: no option --out for run \(linked-demos --help lists them\)
|run,4|2|linked-demos run: no option 4 for run \(linked-demos --help lists them\)
|save,--at,1767225600,--force|2|linked-demos save: no option --force for save \(linked-demos --help lists them\)
|save,--at,1767225600,--out=|2|linked-demos save: --out names nothing
|watch,--delay,1s|2|linked-demos watch: --delay takes a number of seconds, such as --delay 0.5
|watch,--force=1|2|linked-demos watch: --force is a switch: --force turns it on
|draw,--at,1767225600,--delay,1|2|linked-demos draw: no option --delay for draw \(linked-demos --help lists them\)
make run|run,--nodes,x|2|make run: NODES takes a number of nodes, such as NODES=4
make watch|watch,--delay,.5|2|make watch: DELAY takes a number of seconds, such as DELAY=0.5
make watch|watch,--force=2|2|make watch: FORCE is a switch: FORCE=1 turns it on
|run,--nodes,60,--at,999999999999999990|1|linked-demos run: no second from 999999999999999990 to 999999999999999999 draws 60 nodes
|run,--at,99999999999999999999|2|linked-demos run: --at 99999999999999999999 is out of range: --at takes a number of seconds since the epoch from 0 to 999999999999999999
make run|run,--at,99999999999999999999|2|make run: AT=99999999999999999999 is out of range: AT takes a number of seconds since the epoch from 0 to 999999999999999999
|run,--at,1000000000000000000|2|linked-demos run: --at 1000000000000000000 is out of range: --at takes a number of seconds since the epoch from 0 to 999999999999999999
|run,--nodes,999,--at,999999999999999990|1|linked-demos run: no second from 999999999999999990 to 999999999999999999 draws 999 nodes
|run,--nodes,0999,--at,999999999999999990|1|linked-demos run: no second from 999999999999999990 to 999999999999999999 draws 999 nodes
|run,--nodes,1000|2|linked-demos run: --nodes 1000 is out of range: --nodes takes a number of nodes from 0 to 999
make save|save,--nodes,1000|2|make save: NODES=1000 is out of range: NODES takes a number of nodes from 0 to 999
END
    expect_empty_folder "$work/here"
    # Usage on standard error without a subcommand, on standard output with
    # --help, before or after one; the version.
    "$cmd" >"$work/said.txt" 2>"$work/errors.txt"
    expect_eq "status without a subcommand" 2 "$?"
    expect_eq "usage without a subcommand" "usage: linked-demos SUBCOMMAND [OPTION]..." \
      "$(head -n 1 "$work/errors.txt")"
    for help in --help 'save --help'; do
      # shellcheck disable=SC2086 # the words of the call
      "$cmd" $help >"$work/said.txt" 2>"$work/errors.txt"
      expect_eq "status of $help" 0 "$?"
      expect_eq "usage of $help" "usage: linked-demos SUBCOMMAND [OPTION]..." \
        "$(head -n 1 "$work/said.txt")"
      expect_eq "standard error of $help" "" "$(cat "$work/errors.txt")"
    done
    grep -q 'from 0 to 999\b' "$scripts/../man/linked-demos.1" ||
      fail "linked-demos(1) does not state the bound of --nodes, 0 to 999"
    version=$("$cmd" --version)
    expect_eq "status of --version" 0 "$?"
    [[ $version =~ ^linked-demos\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version: $version"
    ;;

  # save needs --at or --nodes, and AT (as make names it) must be a number
  # of seconds; nothing is written.
  RefusesBadSecond)
    mkdir "$work/here"
    now='[0-9]+'
    while IFS='|' read -r say at said; do
      (cd "$work/here" && DEMOS_SAY=$say "$cmd" save ${at:+--at "$at"}) >/dev/null \
        2>"$work/errors.txt"
      expect_eq "save status for AT=$at" 2 "$?"
      if ! [[ $(cat "$work/errors.txt") =~ ^$said$ ]]; then
        fail "AT=$at: $(cat "$work/errors.txt")"
      fi
    done <<END
make save||make save: AT=<seconds> or NODES=<n> names the run to keep, such as make save AT=$now or make save NODES=5
make save|12x|make save: AT takes a number of seconds since the epoch, such as AT=$now
||linked-demos save: --at <seconds> or --nodes <n> names the run to keep, such as linked-demos save --at $now or linked-demos save --nodes 5
END
    expect_empty_folder "$work/here"
    ;;

  # An option's value runs from its first equals sign to its end and may
  # hold more: --out=run=1.txt writes the file run=1.txt, as --out run=2.txt
  # writes run=2.txt; make's OUT=run=3.txt comes as --out 'run=3.txt'.
  ValueHoldsEquals)
    mkdir "$work/here"
    (
      cd "$work/here" &&
        "$cmd" save --at "$empty_second" --out=run=1.txt >/dev/null &&
        "$cmd" save --at "$empty_second" --out run=2.txt >/dev/null &&
        DEMOS_SAY='make save' "$cmd" save --at "$empty_second" --out 'run=3.txt' >/dev/null
    )
    expect_eq "status of the saves" 0 "$?"
    expect_eq "files written" "run=1.txt run=2.txt run=3.txt" "$(cd "$work/here" && echo *)"
    ;;

  # --nodes takes the first second from --at on that draws that many
  # nodes: the oracle runs list_hanoi at each second in turn and reads its
  # length. 0 nodes (the empty list, one draw in four) and 5 (one in
  # sixteen or so) for run and save; 31 (one in 30,000) is found as fast as
  # the first run (under ten times a one-node save beside it) and refused
  # whole.
  FindsSecondOfNodes)
    for nodes in 0 5; do
      for ((second = 1767225600; ; second++)); do
        length=$(on_fixed_clock_at "$second" | grep -m 1 '^Length of linked list is: ')
        if [ "${length##*: }" = "$nodes" ]; then
          break
        fi
      done
      "$cmd" run --nodes "$nodes" --at 1767225600 >"$work/shown.txt" 2>"$work/errors.txt"
      expect_eq "run --nodes $nodes status" 0 "$?"
      expect_eq "run --nodes $nodes heading" \
        "=== list_hanoi at second $second (linked-demos run --at $second replays it)" \
        "$(grep '^=== list_hanoi at' "$work/shown.txt")"
      expect_eq "run --nodes $nodes list_xor's second" \
        "=== list_xor at second $second (linked-demos run --at $second replays it)" \
        "$(grep '^=== list_xor at' "$work/shown.txt")"
      (cd "$work" && "$cmd" save --nodes "$nodes" --at 1767225600 >/dev/null)
      expect_eq "save --nodes $nodes status" 0 "$?"
      [ -f "$work/list_hanoi-$second.txt" ] || fail "save --nodes $nodes kept no list_hanoi-$second.txt"
    done
    mkdir "$work/out"
    start=$EPOCHREALTIME
    "$cmd" save --at "$one_node_second" --out "$work/one.txt" >/dev/null
    baseline=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    start=$EPOCHREALTIME
    "$cmd" save --nodes 31 --at 1767225600 --out "$work/out/run.txt" 2>"$work/errors.txt"
    expect_eq "save --nodes 31 status" 1 "$?"
    taken=$(awk -v start="$start" -v now="$EPOCHREALTIME" 'BEGIN { print now - start }')
    found=$(sed -n 's/^linked-demos save: the run at second \([0-9]*\) (31 nodes) writes .*/\1/p' \
      "$work/errors.txt")
    if [ -z "$found" ]; then
      fail "save --nodes 31: $(cat "$work/errors.txt")"
    else
      expect_eq "nodes at second $found" "Length of linked list is: 31" \
        "$(on_fixed_clock_at "$found" | grep -m 1 '^Length of linked list is: ')"
    fi
    if ! awk -v taken="$taken" -v baseline="$baseline" 'BEGIN { exit !(taken < 10 * baseline) }'; then
      fail "finding and refusing 31 nodes took ${taken}s, the save of a one-node run ${baseline}s"
    fi
    expect_empty_folder "$work/out"
    ;;

  # The search looks through 10,000,000 seconds from --at, its last one
  # included: second 1807207961 draws 52 nodes and none of the 9,999,999
  # before it does (the first second from 1767225600 that draws 52 is
  # 1807207961), so a search from 1797207962 finds it at its very last
  # second, where a span one second short finds nothing.
  SearchesLastSecond)
    found=1807207961
    expect_eq "nodes at second $found" 52 "$(nodes_at "$found")"
    "$cmd" run --nodes 52 --at $((found - 9999999)) >"$work/shown.txt" 2>"$work/errors.txt"
    expect_eq "run --nodes 52 status" 0 "$?"
    expect_eq "run --nodes 52 standard error" "" "$(cat "$work/errors.txt")"
    expect_eq "run --nodes 52 heading" \
      "=== list_hanoi at second $found (linked-demos run --at $found replays it)" \
      "$(grep '^=== list_hanoi at' "$work/shown.txt")"
    ;;

  # A search that finds nothing names the seconds it looked through: the
  # span that linked-demos(1) states, read from the manual page, from --at
  # to that many seconds less one after it. No second from 1807207962 to
  # 1817207961 draws 52 nodes (the next after 1807207961 is 1842704933).
  SearchSpanAsTheManualStates)
    span=$(sed -n 's/.*looks through \([0-9,]*\) seconds.*/\1/p' "$scripts/../man/linked-demos.1")
    span=${span//,/}
    if ! [[ $span =~ ^[0-9]+$ ]]; then
      fail "linked-demos(1) states no span of the search: [$span]"
    else
      from=1807207962
      "$cmd" run --nodes 52 --at "$from" >"$work/shown.txt" 2>"$work/errors.txt"
      expect_eq "run --nodes 52 status" 1 "$?"
      expect_eq "run --nodes 52 standard error" \
        "linked-demos run: no second from $from to $((from + span - 1)) draws 52 nodes" \
        "$(cat "$work/errors.txt")"
      expect_eq "run --nodes 52 standard output" "" "$(cat "$work/shown.txt")"
    fi
    ;;

  # watch and draw are handed their second and options in the form their
  # scripts take, with the programs' folder, the clock fixer's and the
  # words of the messages exported: a copy of the command finds stand-ins
  # for those scripts that print what they got. Without --at or --nodes,
  # watch's second draws 3 to 6 nodes, draw's is now.
  HandsOverToSubcommands)
    mkdir "$work/stand-ins"
    cp "$scripts/demo-lib.sh" "$work/stand-ins/"
    for name in watch-hanoi draw-demos; do
      # shellcheck disable=SC2016 # expanded when the stand-in runs
      printf '#!/usr/bin/env bash\nprintf "%%s " "%s" "$@" "$DEMOS_BIN" "$DEMOS_LIB" "$DEMOS_SAY"\n' \
        "$name" >"$work/stand-ins/$name"
      chmod +x "$work/stand-ins/$name"
    done
    # The folders as single-quoted words (no path here holds a quote).
    sed -e "s|^programs_at=.*|programs_at='$build/bin'|" -e "s|^fixer_at=.*|fixer_at='$build/lib'|" \
      -e "s|^scripts_at=.*|scripts_at='$work/stand-ins'|" "$cmd" >"$work/linked-demos"
    chmod +x "$work/linked-demos"
    tail="$build/bin $build/lib"
    # Each row: the words (DEMOS_SAY), the arguments, split at commas, what
    # the script gets (S the second, when the command picks it), and the
    # number of nodes that second must draw, as a pattern.
    while IFS='|' read -r say args said drawn; do
      IFS=, read -r -a words <<<"$args"
      before=$EPOCHSECONDS
      got=$(cd "$work" && DEMOS_SAY=$say "$work/linked-demos" "${words[@]}" 2>&1)
      expect_eq "status of [$args]" 0 "$?"
      second=$(sed -n 's/^[^ ]* --at \([0-9]*\) .*/\1/p' <<<"$got")
      case $said in
        *S*)
          if [ -z "$second" ]; then
            fail "[$args]: $got"
            continue
          fi
          said=${said//S/$second}
          ;;
      esac
      expect_eq "[$args]" "$said $tail ${say:-linked-demos ${words[0]}} " "$got"
      if [ -n "$drawn" ]; then
        length=$(on_fixed_clock_at "$second" | grep -m 1 '^Length of linked list is: ')
        # shellcheck disable=SC2053 # the row gives a pattern
        [[ ${length##*: } == $drawn ]] || fail "[$args]: second $second draws ${length##*: } nodes"
      fi
      if [ "$args" = draw ] && { [ "$second" -lt "$before" ] || [ "$second" -gt "$EPOCHSECONDS" ]; }; then
        fail "draw's second $second is not now"
      fi
    done <<END
|watch|watch-hanoi --at S --delay 0.25|[3-6]
make watch|watch,--force|watch-hanoi --at S --delay 0.25 --force|[3-6]
|watch,--at,1767225638,--delay=0.5|watch-hanoi --at 1767225638 --delay 0.5|
|watch,--nodes,12,--at,1767225600|watch-hanoi --at S --delay 0.25|12
|draw|draw-demos --at S --out linked-demos-draw-S|
make draw|draw,--nodes,5,--out,pictures|draw-demos --at S --out pictures|5
END
    ;;

  # A TMPDIR that cannot hold a temporary folder stops run and draw before
  # anything is shown or made, with status 1 and one line that names
  # TMPDIR and what is wrong with it: a TMPDIR that names nothing, and one
  # that names a regular file (an unwritable one is AsOrdinaryUser's). save
  # makes no temporary file: it saves all the same.
  TmpdirUnusable)
    printf 'a file\n' >"$work/file"
    while IFS='|' read -r sub tmpdir reason; do
      out=()
      if [ "$sub" = draw ]; then
        out=(--out "$work/pictures")
      fi
      TMPDIR=$tmpdir "$cmd" "$sub" --at "$one_node_second" "${out[@]}" >"$work/said.txt" \
        2>"$work/errors.txt"
      expect_eq "$sub with TMPDIR=$tmpdir, status" 1 "$?"
      expect_eq "$sub with TMPDIR=$tmpdir, standard error" \
        "linked-demos $sub: cannot make a temporary folder in TMPDIR=$tmpdir: $reason" \
        "$(cat "$work/errors.txt")"
      expect_eq "$sub with TMPDIR=$tmpdir, standard output" "" "$(cat "$work/said.txt")"
    done <<END
run|$work/none|No such file or directory
run|$work/file|Not a directory
draw|$work/none|No such file or directory
draw|$work/file|Not a directory
END
    expect_eq "files after run and draw" "errors.txt file said.txt" "$(cd "$work" && echo *)"
    TMPDIR=$work/none "$cmd" save --at "$one_node_second" --out "$work/run.txt" >/dev/null \
      2>"$work/errors.txt"
    expect_eq "save with TMPDIR=$work/none, status" 0 "$?"
    expect_eq "save with TMPDIR=$work/none, standard error" "" "$(cat "$work/errors.txt")"
    ;;

  # A tool that a subcommand needs and that PATH lacks is named on one
  # line, with status 1, before anything runs: nothing is left in TMPDIR
  # (a PATH without rm left the fifo or the draw's folder there), and a
  # missing env or grep is not taken for a clock fixer that does not load.
  # PATH is a folder of links to every program of the suite's own PATH,
  # less the tool; with none missing, each subcommand works there.
  MissingTools)
    mkdir "$work/path" "$work/tmp" "$work/out"
    IFS=: read -r -a folders <<<"$PATH"
    for folder in "${folders[@]}"; do
      [ -d "$folder" ] && ln -s -t "$work/path" -- "$folder"/* 2>/dev/null
    done
    for tool in rm env grep mkfifo df mv; do
      [ -e "$work/path/$tool" ] || fail "the suite's PATH has no $tool"
    done
    while IFS='|' read -r sub tool; do
      out=()
      case $sub in
        save) out=(--out "$work/out/run.txt") ;;
        draw) out=(--out "$work/out/pictures") ;;
      esac
      if [ -n "$tool" ]; then
        mv "$work/path/$tool" "$work/aside"
      fi
      TMPDIR=$work/tmp PATH=$work/path "$cmd" "$sub" --at "$one_node_second" "${out[@]}" \
        >"$work/said.txt" 2>"$work/errors.txt"
      status=$?
      if [ -n "$tool" ]; then
        mv "$work/aside" "$work/path/$tool"
        expect_eq "$sub without $tool, status" 1 "$status"
        expect_eq "$sub without $tool, standard error" \
          "linked-demos $sub: needs $tool, which is not on PATH" "$(cat "$work/errors.txt")"
        expect_eq "$sub without $tool, standard output" "" "$(cat "$work/said.txt")"
        expect_empty_folder "$work/out"
      else
        expect_eq "$sub with every tool, status" 0 "$status"
        expect_eq "$sub with every tool, standard error" "" "$(cat "$work/errors.txt")"
        rm -rf "$work/out" && mkdir "$work/out"
      fi
      expect_empty_folder "$work/tmp"
    done <<END
run|
run|rm
run|env
run|grep
run|mkfifo
save|
save|env
save|grep
save|df
save|mv
draw|
draw|rm
draw|env
draw|mv
END
    ;;

  # A closed standard output is said on one line, with status 1, before
  # anything runs: no file is saved, no folder drawn, and no wrong reason
  # given, such as a run too large for the free space.
  ClosedOutput)
    mkdir "$work/out"
    for sub in run save draw; do
      out=()
      case $sub in
        save) out=(--out "$work/out/run.txt") ;;
        draw) out=(--out "$work/out/pictures") ;;
      esac
      "$cmd" "$sub" --at "$one_node_second" "${out[@]}" >&- 2>"$work/errors.txt"
      expect_eq "$sub with standard output closed, status" 1 "$?"
      expect_eq "$sub with standard output closed, standard error" \
        "linked-demos $sub: standard output is closed; nothing was done" "$(cat "$work/errors.txt")"
    done
    expect_empty_folder "$work/out"
    ;;

  # The clock fixer that the command loads notes nothing: a PRELOAD_NOTES
  # of the caller's, naming a file, changes nothing in a run's output
  # (addresses masked), and the file stays empty.
  NotesIgnored)
    "$cmd" run --at "$nine_node_second" >"$work/plain.txt" 2>&1
    expect_eq "run status" 0 "$?"
    : >"$work/notes"
    PRELOAD_NOTES=$work/notes "$cmd" run --at "$nine_node_second" >"$work/noted.txt" 2>&1
    expect_eq "run with PRELOAD_NOTES, status" 0 "$?"
    if ! cmp -s <(masked "$work/plain.txt") <(masked "$work/noted.txt"); then
      fail "PRELOAD_NOTES changes the run: $(diff <(masked "$work/plain.txt") <(masked "$work/noted.txt") | head -n 5)"
    fi
    expect_eq "bytes in the notes file" 0 "$(stat -c %s "$work/notes")"
    ;;

  # The installed command (cmake --install into a prefix whose path holds a
  # blank) finds its programs and its private folder and does what the
  # build's does: the same run of a nine-node second, cut; the same saved
  # one-node run; the same refusal of 31 nodes; a run of three nodes.
  InstalledAsInTree)
    prefix="$work/installed here"
    "${CMAKE:-cmake}" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
    installed=$prefix/bin/linked-demos
    declare -A command=([tree]=$cmd [installed]=$installed)
    for where in tree installed; do
      "${command[$where]}" run --at "$nine_node_second" >"$work/run-$where.txt" 2>&1
      expect_eq "$where run status" 0 "$?"
      "${command[$where]}" save --at "$one_node_second" --out "$work/save-$where.txt" >/dev/null 2>&1
      expect_eq "$where save status" 0 "$?"
      # The free space named changes as others write.
      "${command[$where]}" save --at "$thirty_one_node_second" --out "$work/none.txt" 2>&1 |
        sed 's/more than the .* free in/more than the free in/' >"$work/refusal-$where.txt"
      expect_eq "$where save of 31 nodes status" 1 "${PIPESTATUS[0]}"
    done
    for kind in run save refusal; do
      if ! masked "$work/$kind-tree.txt" | cmp -s - <(masked "$work/$kind-installed.txt"); then
        fail "the installed command's $kind differs: $(diff <(masked "$work/$kind-tree.txt") \
          <(masked "$work/$kind-installed.txt") | head -n 5)"
      fi
    done
    "$installed" run --nodes 3 >"$work/shown.txt" 2>&1
    expect_eq "installed run --nodes 3 status" 0 "$?"
    expect_eq "installed run --nodes 3 length" "Length of linked list is: 3" \
      "$(grep '^Length of linked list is: ' "$work/shown.txt")"
    ;;

  # Not one finding of shellcheck in the scripts, the benchmarks' and the
  # tests' scripts.
  ShellcheckClean)
    if ! command -v shellcheck >/dev/null; then
      fail "shellcheck is needed for this test: install the Debian package shellcheck"
    else
      mapfile -t checked < <(grep -lE '^#!/usr/bin/env bash|^# shellcheck shell=bash' \
        "$scripts"/* "$scripts"/../bench/*.sh "$scripts"/../tests/*/*.sh)
      if [ "${#checked[@]}" -lt 8 ]; then
        fail "only ${#checked[@]} scripts found: ${checked[*]}"
      fi
      # A shellcheck a script, side by side on the machine's cores.
      if ! findings=$(printf '%s\0' "${checked[@]}" |
        xargs -0 -n 1 -P "$(nproc 2>/dev/null || echo 2)" shellcheck -x 2>&1); then
        fail "shellcheck: $findings"
      fi
    fi
    ;;

  *)
    printf 'command_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

finish
