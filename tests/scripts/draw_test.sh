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

  # A draw that fails once it has made the missing levels of its folder
  # (a mv of the case's own fails for want of room) removes exactly the
  # folders it made, whatever bytes their names hold, and nothing else:
  # four missing levels, and a name that holds a newline, where the folders
  # y and y/z of the current folder, which the name split at its newline
  # would name, are the user's and stay.
  FailedDrawRemovesItsFolders)
    mkdir -p "$work/bin" "$work/here/y/z" "$work/tmp"
    printf '#!/bin/sh\necho "mv: cannot move: No space left on device" >&2\nexit 1\n' >"$work/bin/mv"
    chmod +x "$work/bin/mv"
    for out in $'x\ny/z' "$work/here/a/b/c/d" $'y/z/new\n'; do
      before=$(snapshot "$work/here")
      (cd "$work/here" && TMPDIR=$work/tmp PATH=$work/bin:$PATH "$cmd" draw --at "$one_node_second" \
        --out "$out" >"$work/out.txt" 2>"$work/errors.txt")
      expect_eq "draw into [$out], status" 1 "$?"
      expect_eq "draw into [$out], standard error" \
        "linked-demos draw: cannot write into $out: No space left on device" "$(cat "$work/errors.txt")"
      expect_eq "draw into [$out], standard output" "" "$(cat "$work/out.txt")"
      expect_eq "what the current folder holds after the draw into [$out]" "$before" \
        "$(snapshot "$work/here")"
      expect_empty_folder "$work/tmp"
    done
    ;;

  # The files that an earlier draw listed and this one does not write go
  # even when one is now a symbolic link, and only the link goes: the file
  # and the folder that the links name, the case's own, keep what they
  # hold. The earlier list names a picture of its own, a link to a file and
  # a link to a folder, with the page.
  ListedLinkGoesNotItsTarget)
    mkdir "$work/pictures" "$work/fresh" "$work/folder"
    printf 'keep\n' >"$work/file.txt"
    printf 'keep\n' >"$work/folder/inside.txt"
    printf '<svg/>\n' >"$work/pictures/picture-1.svg"
    ln -s "$work/file.txt" "$work/pictures/picture-2.svg"
    ln -s "$work/folder" "$work/pictures/picture-3.svg"
    printf '%s\n' index.html picture-1.svg picture-2.svg picture-3.svg \
      >"$work/pictures/.linked-demos-draw"
    "$cmd" draw --at "$empty_second" --out "$work/fresh" >/dev/null
    "$cmd" draw --at "$empty_second" --out "$work/pictures" >/dev/null
    expect_eq "draw over the links, status" 0 "$?"
    expect_eq "files after the draw" "$(ls -A "$work/fresh")" "$(ls -A "$work/pictures")"
    expect_eq "the file a link named" keep "$(cat "$work/file.txt")"
    expect_eq "the folder a link named" inside.txt "$(ls -A "$work/folder")"
    expect_eq "the file in that folder" keep "$(cat "$work/folder/inside.txt")"
    ;;

  # An empty TMPDIR means /tmp: run's fifo and draw's folder are made
  # there (a mkdir of the case's own notes each folder it makes), and
  # removed.
  EmptyTmpdirMeansTmp)
    mkdir "$work/bin"
    # shellcheck disable=SC2016 # expanded when the stand-in runs
    printf '#!/bin/sh\nfor arg; do printf "%%s\\n" "$arg"; done >>"%s"\nexec %s "$@"\n' \
      "$work/made.txt" "$(type -P mkdir)" >"$work/bin/mkdir"
    chmod +x "$work/bin/mkdir"
    while IFS='|' read -r sub prefix; do
      : >"$work/made.txt"
      out=()
      if [ "$sub" = draw ]; then
        out=(--out "$work/pictures")
      fi
      TMPDIR='' PATH=$work/bin:$PATH "$cmd" "$sub" --at "$one_node_second" "${out[@]}" >/dev/null \
        2>"$work/errors.txt"
      expect_eq "$sub with TMPDIR empty, status" 0 "$?"
      expect_eq "$sub with TMPDIR empty, standard error" "" "$(cat "$work/errors.txt")"
      mapfile -t in_tmp < <(grep -E "^/tmp/$prefix\.[A-Za-z0-9]{6}\$" "$work/made.txt")
      [ "${#in_tmp[@]}" -gt 0 ] ||
        fail "$sub with TMPDIR empty made no folder in /tmp: $(cat "$work/made.txt")"
      for folder in "${in_tmp[@]}"; do
        [ ! -e "$folder" ] || fail "$sub with TMPDIR empty left $folder"
      done
    done <<END
run|fifo
draw|draw-demos
END
    ;;

  *)
    printf 'draw_test.sh: no case %s\n' "$case" >&2
    exit 1
    ;;
esac

finish
