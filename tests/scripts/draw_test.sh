#!/usr/bin/env bash
# draw_test.sh: the tests of the subcommand draw (scripts/draw-demos): how
# the page is placed into its folder, whole or not at all. What the page
# holds is tested in tests/draw.
# Each case is one CTest test, run against the programs of a build folder
# with the clock fixed by its clock fixer (test_lib.sh).
# usage: draw_test.sh CASE BUILD_DIR
# shellcheck source-path=SCRIPTDIR source=test_lib.sh
. "${BASH_SOURCE[0]%/*}/test_lib.sh" "$@"

case $case in

  # A page that cannot be placed whole puts nothing into its folder: where
  # the page's index.html is a folder, or where the folder to make is under
  # a regular file, the draw ends with status 1 and a line naming what is
  # in the way, and what was there is as it was, with nothing added.
  DrawsWholeOrNothing)
    mkdir -p "$work/pictures/index.html" "$work/said"
    printf 'mine\n' >"$work/pictures/notes.txt"
    printf 'not a folder\n' >"$work/file"
    while IFS='|' read -r out said; do
      before=$(cd "$work" && find . -path ./said -prune -o -print | sort)
      "$cmd" draw --at "$one_node_second" --out "$out" >"$work/said/out.txt" \
        2>"$work/said/errors.txt"
      expect_eq "draw into $out, status" 1 "$?"
      expect_eq "draw into $out, standard error" "linked-demos draw: $said" \
        "$(cat "$work/said/errors.txt")"
      expect_eq "draw into $out, standard output" "" "$(cat "$work/said/out.txt")"
      expect_eq "what is in the way of $out" "$before" \
        "$(cd "$work" && find . -path ./said -prune -o -print | sort)"
    done <<END
$work/pictures|$work/pictures/index.html is a directory, where the page puts a file; nothing was written into $work/pictures
$work/file/pictures|cannot make the folder $work/file/pictures: Not a directory
END
    expect_eq "the file of the folder's own" mine "$(cat "$work/pictures/notes.txt")"
    ;;

  # A draw into a folder that holds an earlier draw leaves none of the
  # earlier run's files there: the folder then holds what a draw into an
  # empty folder holds, file for file (addresses masked), and a file of the
  # folder's own besides. The earlier run has 6 nodes, the most pictures;
  # then 3 nodes, then the empty list, each over the one before. A folder
  # with no list of an earlier draw loses nothing, not even a file named as
  # a draw names its pictures.
  DrawReplacesEarlierRun)
    mkdir "$work/pictures"
    printf 'mine\n' >"$work/pictures/notes.txt"
    "$cmd" draw --at "$six_node_second" --out "$work/pictures" >/dev/null
    expect_eq "draw of 6 nodes, status" 0 "$?"
    for second in "$three_node_second" "$empty_second"; do
      "$cmd" draw --at "$second" --out "$work/pictures" >/dev/null 2>"$work/errors.txt"
      expect_eq "draw of $second over the one before, status" 0 "$?"
      expect_eq "draw of $second over the one before, standard error" "" "$(cat "$work/errors.txt")"
      "$cmd" draw --at "$second" --out "$work/fresh-$second" >/dev/null
      expect_eq "draw of $second into a new folder, status" 0 "$?"
      expect_eq "files after the draw of $second" "$(ls -A "$work/fresh-$second") notes.txt" \
        "$(cd "$work/pictures" && ls -A -I notes.txt) notes.txt"
      for file in "$work/fresh-$second"/* "$work/fresh-$second"/.[!.]*; do
        if ! cmp -s <(masked "$file") <(masked "$work/pictures/${file##*/}"); then
          fail "the draw of $second over the one before: ${file##*/} differs"
        fi
      done
    done
    expect_eq "the file of the folder's own" mine "$(cat "$work/pictures/notes.txt")"
    mkdir "$work/earlier"
    printf '<svg/>\n' >"$work/earlier/list_hanoi-display-3.svg"
    "$cmd" draw --at "$empty_second" --out "$work/earlier" >/dev/null
    expect_eq "draw into a folder with no list, status" 0 "$?"
    expect_eq "the folder's own picture" '<svg/>' "$(cat "$work/earlier/list_hanoi-display-3.svg")"
    ;;

  *)
    printf 'draw_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

finish
