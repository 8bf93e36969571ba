# Thin wrapper over CMake. `make run` and `make test` are the quick start.
BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
ASAN_BUILD_DIR ?= build-asan
BENCH_BUILD_DIR ?= build-bench
COVERAGE_BUILD_DIR ?= build-coverage
# The CMake build type of the test builds (make test): RelWithDebInfo,
# Release or Debug.
BUILD_TYPE     ?= RelWithDebInfo
# The gcov that matches the compiler: `make coverage CXX=clang++
# GCOV="llvm-cov-14 gcov"` for clang.
GCOV           ?= gcov
PREFIX         ?= /usr/local
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE          ?= cmake
# The builds that CMake's own makefiles run name no folders as they go.
MAKEFLAGS      += --no-print-directory

.PHONY: all build run save watch help test coverage bench bench-build bench-smoke lint format \
        format-check install package clean

# Each target first checks that the Debian packages it needs are installed
# and installs those missing (through sudo when not root), or stops with the
# command that does, before anything builds: scripts/prerequisites.
NEEDS = @CXX="$(CXX)" scripts/prerequisites

# Configures and builds the programs in $(BUILD_DIR), without the tests.
define build_programs
	$(CMAKE) -S . -B "$(BUILD_DIR)" -DBUILD_TESTING=OFF
	$(CMAKE) --build "$(BUILD_DIR)" -j $(JOBS)
endef

# The sources that lint and format look at.
PROGRAM_SOURCES := $(wildcard list_xor/*.cpp list_hanoi/*.cpp bst_demo/*.cpp replay/*.cpp \
                     tests/support/*.cpp)
FORMAT_SOURCES  := $(wildcard list_xor/*.cpp list_xor/*.h list_hanoi/*.cpp list_hanoi/*.h \
                     bst_demo/*.cpp bst_demo/*.h replay/*.cpp replay/*.h tests/*/*.cpp \
                     tests/*/*.h bench/*.cpp)

all: build

build:
	$(NEEDS) build
	$(build_programs)

# Builds quietly (the build's output is shown only when it fails), then runs
# each demo in turn; a documented status is shown and does not fail. The
# clock-seeded demos run at the second AT (seconds since the epoch), by
# default the current one.
AT ?=
run:
	$(NEEDS) run
	@CMAKE="$(CMAKE)" scripts/build-quietly "$(BUILD_DIR)" "$(JOBS)"
	@scripts/run-demos "$(BUILD_DIR)" "$(AT)"

# Builds quietly, then plays list_hanoi's displays one at a time, redrawn in
# place, DELAY seconds each (0.25 by default), at the second AT, by default
# the current one; space pauses, q quits. A run of more than 10 nodes needs
# FORCE=1.
DELAY ?=
FORCE ?=
watch:
	$(NEEDS) watch
	@CMAKE="$(CMAKE)" scripts/build-quietly "$(BUILD_DIR)" "$(JOBS)"
	@build=$$(cd "$(BUILD_DIR)" && pwd) && DEMOS_BIN="$$build/bin" DEMOS_LIB="$$build/lib" \
	  DEMOS_SAY='make watch' scripts/watch-hanoi --at "$(or $(AT),$$(date +%s))" \
	  --delay "$(or $(DELAY),0.25)" $(if $(filter 1,$(FORCE)),--force)

# Writes the whole list_hanoi run of the second AT to OUT, by default
# list_hanoi-<AT>.txt, once the free space is known to hold it.
OUT ?=
save:
	$(NEEDS) save
	@CMAKE="$(CMAKE)" scripts/build-quietly "$(BUILD_DIR)" "$(JOBS)"
	@scripts/save-run "$(BUILD_DIR)" "$(AT)" "$(OUT)"

# One line a target.
help:
	@printf '%s\n' \
	  'make                       builds the programs and the clock fixer into build/' \
	  'make run [AT=s]            builds quietly, runs each demo at second AT or now' \
	  'make save AT=s [OUT=f]     writes a whole list_hanoi run of second AT to a file' \
	  'make watch [AT=s DELAY=d]  plays a Towers of Hanoi run in place in the terminal' \
	  'make test                  builds and runs the suite, then under sanitizers' \
	  'make coverage              runs the suite with coverage counters, then gcovr' \
	  'make bench                 builds the benchmarks optimised and runs them' \
	  'make bench-smoke           runs every benchmark briefly' \
	  'make lint                  clang-tidy and cppcheck over the sources' \
	  'make format                formats the sources with clang-format' \
	  'make format-check          only checks their format' \
	  'make install               installs programs and manual pages under PREFIX' \
	  'make package               builds the .deb and the .tar.gz into build/' \
	  'make clean                 removes every build folder' \
	  'make help                  lists these targets'

# Builds with warnings as errors and runs the whole suite through CTest, then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the unit tests and the instrumented programs there.
test:
	$(NEEDS) test
	$(CMAKE) -S . -B "$(TEST_BUILD_DIR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON
	$(CMAKE) --build "$(TEST_BUILD_DIR)" -j $(JOBS)
	cd "$(TEST_BUILD_DIR)" && ctest --output-on-failure -j $(JOBS)
	$(CMAKE) -S . -B "$(ASAN_BUILD_DIR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON -DDEMOS_SANITIZE=ON
	$(CMAKE) --build "$(ASAN_BUILD_DIR)" -j $(JOBS)
	cd "$(ASAN_BUILD_DIR)" && ctest --output-on-failure -j $(JOBS)

# Builds the tests with coverage counters (gcc's --coverage) in a build of
# their own, runs the whole suite there, then prints gcovr's line and
# branch summary of the three programs' sources and writes an HTML report
# to $(COVERAGE_BUILD_DIR)/coverage/index.html. Needs gcovr.
coverage:
	$(NEEDS) coverage
	$(CMAKE) -S . -B "$(COVERAGE_BUILD_DIR)" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON -DDEMOS_COVERAGE=ON
	$(CMAKE) --build "$(COVERAGE_BUILD_DIR)" -j $(JOBS)
	find "$(COVERAGE_BUILD_DIR)" -name '*.gcda' -delete
	cd "$(COVERAGE_BUILD_DIR)" && ctest --output-on-failure -j $(JOBS)
	mkdir -p "$(COVERAGE_BUILD_DIR)/coverage"
	gcovr --root . --object-directory "$(COVERAGE_BUILD_DIR)" --gcov-executable "$(GCOV)" \
	  --filter 'list_xor/' --filter 'list_hanoi/' --filter 'bst_demo/' \
	  --exclude-unreachable-branches --exclude-throw-branches \
	  --txt - --html-details "$(COVERAGE_BUILD_DIR)/coverage/index.html" --print-summary

# Benchmarks in an optimised build of their own: the display and sort
# (Google Benchmark), then list_hanoi as a whole against cat of the same
# bytes and against the store floor on three sinks, and its growth from 10
# to 20 nodes drawn into bench/growth.svg (bench/whole_program.sh, needs
# hyperfine and gnuplot). bench-smoke runs each of them briefly, to show
# that they still work.
bench-build:
	$(NEEDS) bench
	$(CMAKE) -S . -B "$(BENCH_BUILD_DIR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DDEMOS_BENCH=ON
	$(CMAKE) --build "$(BENCH_BUILD_DIR)" -j $(JOBS)

bench: bench-build
	"$(BENCH_BUILD_DIR)/bin/list_hanoi_bench"
	bench/whole_program.sh --growth bench/growth.svg "$(BENCH_BUILD_DIR)/bin/list_hanoi" \
	  "$(BENCH_BUILD_DIR)/lib/libfixed_time.so" "$(BENCH_BUILD_DIR)/bin/store_floor"

bench-smoke: bench-build
	"$(BENCH_BUILD_DIR)/bin/list_hanoi_bench" --benchmark_min_time=0.01
	bench/whole_program.sh --smoke "$(BENCH_BUILD_DIR)/bin/list_hanoi" \
	  "$(BENCH_BUILD_DIR)/lib/libfixed_time.so" "$(BENCH_BUILD_DIR)/bin/store_floor"

# clang-tidy (checks in .clang-tidy) and cppcheck over the programs and the
# test support; any finding fails.
lint:
	$(NEEDS) lint
	$(CMAKE) -S . -B "$(TEST_BUILD_DIR)" -DBUILD_TESTING=ON -DDEMOS_WERROR=ON
	clang-tidy -p "$(TEST_BUILD_DIR)" --quiet $(PROGRAM_SOURCES)
	cppcheck --enable=warning,style,performance,portability --std=c++20 --inline-suppr \
	  --suppress=useStlAlgorithm --library=googletest --error-exitcode=1 --quiet \
	  -I list_xor -I list_hanoi -I bst_demo -I tests/support $(PROGRAM_SOURCES)

# Formats the code in place with .clang-format; format-check only reports.
format:
	$(NEEDS) format
	clang-format -i $(FORMAT_SOURCES)

format-check:
	$(NEEDS) format-check
	clang-format --dry-run --Werror $(FORMAT_SOURCES)

# Installs the three programs under $(PREFIX)/bin and their manual pages
# under $(PREFIX)/share/man/man1.
install:
	$(NEEDS) install
	$(build_programs)
	$(CMAKE) --install "$(BUILD_DIR)" --prefix "$(PREFIX)"

# Builds the Debian package and a .tar.gz of the same files into $(BUILD_DIR).
package:
	$(NEEDS) package
	$(build_programs)
	$(CMAKE) --build "$(BUILD_DIR)" --target package

clean:
	rm -rf "$(BUILD_DIR)" "$(TEST_BUILD_DIR)" "$(ASAN_BUILD_DIR)" "$(BENCH_BUILD_DIR)" \
	  "$(COVERAGE_BUILD_DIR)" build-test-hardened build-asan-hardened
