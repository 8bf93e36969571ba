#!/usr/bin/env bash
# Builds list_hanoi of another git revision of this checkout the way the
# bench build is built (Release, no tests, the bench build's compiler), so
# that whole_program.sh --baseline can time the two side by side. The
# revision's tracked files are unpacked (git archive) into
# <bench build>/baseline-src and built in <bench build>/baseline, both made
# afresh each time; the program is <bench build>/baseline/bin/list_hanoi.
# The build's output is kept back unless it fails.
#
# usage: build_baseline.sh <revision> <bench build folder> [jobs]
#   CMAKE in the environment names cmake ("cmake" if unset).
set -u

if [ $# -lt 2 ] || [ -z "$1" ]; then
    echo "usage: $0 <revision> <bench build folder> [jobs]" >&2
    exit 2
fi
revision=$1
bench_build=$2
jobs=${3:-2}
cmake=${CMAKE:-cmake}

commit=$(git rev-parse --verify --quiet "$revision^{commit}") || {
    echo "build_baseline.sh: '$revision' names no commit of this checkout" >&2
    exit 1
}
# The compiler that the bench build was configured with, so that both
# programs come from the same one.
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$bench_build/CMakeCache.txt" 2>/dev/null)
if [ -z "$compiler" ]; then
    echo "build_baseline.sh: $bench_build holds no configured build (make bench-build makes it)" >&2
    exit 1
fi

source_dir=$bench_build/baseline-src
build_dir=$bench_build/baseline
rm -rf "$source_dir" "$build_dir"
mkdir -p "$source_dir"
if ! git archive "$commit" | tar -x -C "$source_dir"; then
    echo "build_baseline.sh: could not unpack $commit into $source_dir" >&2
    exit 1
fi

log=$(mktemp) || exit 1
trap 'rm -f "$log"' EXIT
if ! { "$cmake" -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
        -DBUILD_TESTING=OFF -DCMAKE_CXX_COMPILER="$compiler" &&
        "$cmake" --build "$build_dir" -j "$jobs" --target list_hanoi; } >"$log" 2>&1; then
    cat "$log" >&2
    echo "build_baseline.sh: list_hanoi of $commit did not build" >&2
    exit 1
fi
if [ ! -x "$build_dir/bin/list_hanoi" ]; then
    echo "build_baseline.sh: the build of $commit left no $build_dir/bin/list_hanoi" >&2
    exit 1
fi
echo "baseline: list_hanoi of $(git log -1 --format='%h %s' "$commit")," \
    "built in Release with $compiler into $build_dir"
