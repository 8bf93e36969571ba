# Thin wrapper over CMake. `make run` and `make test` are the quick start.
BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
ASAN_BUILD_DIR ?= build-asan
BENCH_BUILD_DIR ?= build-bench
COVERAGE_BUILD_DIR ?= build-coverage
FUZZ_BUILD_DIR ?= build-fuzz
# The CMake build type of the test builds (make test): RelWithDebInfo,
# Release or Debug.
BUILD_TYPE     ?= RelWithDebInfo
# The gcov that matches the compiler: `make coverage CXX=clang++
# GCOV="llvm-cov-14 gcov"` for clang.
GCOV           ?= gcov
PREFIX         ?= /usr/local
# A folder that make install puts the files below, PREFIX and all (a
# package's staging folder); make uninstall takes the same.
DESTDIR        ?=
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE          ?= cmake
# The builds that CMake's own makefiles run name no folders as they go.
MAKEFLAGS      += --no-print-directory

.PHONY: all build run save watch draw help test check coverage bench bench-build bench-smoke fuzz \
        lint format format-check install uninstall package dist clean test-build-ordinary \
        test-build-sanitized test-run-ordinary test-run-sanitized

# Each target first checks that the Debian packages it needs are installed
# and installs those missing (through sudo when not root), or, with
# INSTALL=no, stops with the command that does, before anything builds:
# scripts/prerequisites.
INSTALL ?=
NEEDS = @CXX="$(CXX)" INSTALL="$(INSTALL)" scripts/prerequisites

# A variable's value as one word of the shell, and the option $(1) of
# linked-demos with the value $(2) when that is set.
shell_word = '$(subst ','\'',$(1))'
option = $(if $(2),$(1) $(call shell_word,$(2)))
# run, save, watch and draw build quietly (the build's output is shown only
# when it fails), then run the command linked-demos of the build folder,
# whose messages then name make's variables.
define linked_demos
	@CMAKE="$(CMAKE)" scripts/build-quietly "$(BUILD_DIR)" "$(JOBS)"
	@DEMOS_SAY='make $(1)' "$(BUILD_DIR)/bin/linked-demos" $(1) $(call option,--at,$(AT)) \
	  $(call option,--nodes,$(NODES))
endef

# Configures and builds the programs in $(BUILD_DIR), without the tests, in
# Release: the build that make bench measures (its first line checks that).
define build_programs
	$(CMAKE) -S . -B "$(BUILD_DIR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	$(CMAKE) --build "$(BUILD_DIR)" -j $(JOBS)
endef

# The sources that lint and format look at.
PROGRAM_SOURCES := $(wildcard list_xor/*.cpp list_hanoi/*.cpp bst_demo/*.cpp replay/*.cpp \
                     reader/*.cpp draw/*.cpp tests/support/*.cpp)
FORMAT_SOURCES  := $(wildcard list_xor/*.cpp list_xor/*.h list_hanoi/*.cpp list_hanoi/*.h \
                     bst_demo/*.cpp bst_demo/*.h replay/*.cpp replay/*.h reader/*.cpp reader/*.h \
                     draw/*.cpp draw/*.h tests/*/*.cpp \
                     tests/*/*.h bench/*.cpp fuzz/*.cpp fuzz/*.h)

all: build

build:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) build
	$(build_programs)

# Runs each demo in turn; a documented status is shown and does not fail.
# The clock-seeded demos run at the second AT (seconds since the epoch), by
# default the current one, or at the first second from then that draws
# NODES nodes in list_hanoi. linked-demos(1) tells the rest of each target.
AT ?=
NODES ?=
run:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) run
	$(call linked_demos,run)

# Writes the whole list_hanoi run of the second AT (or of NODES nodes) to OUT,
# by default list_hanoi-<AT>.txt, once the free space is known to hold it.
OUT ?=
save:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) save
	$(call linked_demos,save) $(call option,--out,$(OUT))

# Plays list_hanoi's displays one at a time, redrawn in place, DELAY seconds
# each (0.25 by default), at the second AT, of NODES nodes, or the first
# second from now that draws 3 to 6 nodes. A run of more than 10 nodes needs
# FORCE=1.
DELAY ?=
FORCE ?=
watch:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) watch
	$(call linked_demos,watch) $(call option,--delay,$(DELAY)) \
	  $(if $(filter-out 0,$(FORCE)),$(if $(filter 1,$(FORCE)),--force,--force=$(call shell_word,$(FORCE))))

# Writes the page that plays the demos' runs of the second AT (or of NODES
# nodes) step by step into the folder OUT, by default linked-demos-draw-<AT>.
draw:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) draw
	$(call linked_demos,draw) $(call option,--out,$(OUT))

# One line a target, then one a variable that the targets take.
help:
	@printf '%-48s %s\n' \
	  'make' 'builds the programs, the clock fixer and linked-demos into build/' \
	  'make run [AT=s | NODES=n]' 'builds quietly, runs each demo at second AT, of NODES nodes, or now' \
	  'make save AT=s | NODES=n [OUT=file]' 'writes a whole list_hanoi run to a file that can hold it' \
	  'make watch [AT=s | NODES=n] [DELAY=d] [FORCE=1]' 'plays a Towers of Hanoi run in place in the terminal' \
	  'make draw [AT=s | NODES=n] [OUT=folder]' 'writes a page that plays the runs step by step' \
	  'make test [BUILD_TYPE=type]' 'builds and runs the suite, and again under sanitizers' \
	  'make check' 'the same as make test' \
	  'make coverage [GCOV=command]' 'runs the suite with coverage counters, then gcovr' \
	  'make bench [BASELINE=rev]' 'builds the benchmarks optimised and runs them, or against rev' \
	  'make bench-smoke [BASELINE=rev]' 'runs every benchmark briefly' \
	  'make fuzz [SECONDS=s]' 'builds the reader'"'"'s fuzz targets with clang and runs each s seconds' \
	  'make lint' 'clang-tidy and cppcheck over the sources, shellcheck and eslint over the scripts' \
	  'make format' 'formats the sources with clang-format and prettier' \
	  'make format-check' 'only checks their format' \
	  'make install [PREFIX=dir] [DESTDIR=dir]' 'installs linked-demos, the programs and manual pages under PREFIX' \
	  'make uninstall [DESTDIR=dir]' 'removes what make install put in place' \
	  'make package' 'builds the .deb and the .tar.gz into build/' \
	  'make dist' 'writes a tarball of the tracked sources into build/' \
	  'make clean' 'removes every build folder' \
	  'make help' 'lists these targets and the variables'
	@printf '\nVariables, given after the target (make run AT=1790000018):\n'
	@printf '  %-22s %s\n' \
	  'AT=s' 'run, save, watch, draw: the second to run at, in seconds since the epoch' \
	  'NODES=n' 'run, save, watch, draw: the first second from now that draws n nodes' \
	  'OUT=path' 'save: the file to write; draw: the folder to write into' \
	  'DELAY=d' 'watch: the seconds that each display stays (0.25)' \
	  'FORCE=1' 'watch: plays a run of more than 10 nodes' \
	  'BASELINE=rev' 'bench, bench-smoke: times list_hanoi against the git revision rev' \
	  'SECONDS=s' 'fuzz: the seconds that each fuzz target runs (now '$(call shell_word,$(SECONDS))')' \
	  'PREFIX=dir' 'install: the folder to install under (now '$(call shell_word,$(PREFIX))')' \
	  'DESTDIR=dir' 'install, uninstall: a folder that the install goes below, PREFIX and all' \
	  'CXX=compiler' 'every build: the C++ compiler (g++ or clang++); a build folder keeps its first' \
	  'BUILD_TYPE=type' 'test, lint: the CMake build type, RelWithDebInfo, Release or Debug (now '$(call shell_word,$(BUILD_TYPE))')' \
	  'GCOV=command' 'coverage: the gcov of the compiler (now '$(call shell_word,$(GCOV))')' \
	  'JOBS=n' 'every build and test run: the jobs at once (now '$(call shell_word,$(JOBS))')' \
	  'INSTALL=no' 'every target: installs no missing package, names the command that does' \
	  'CMAKE=command' 'every target: the cmake to run (now '$(call shell_word,$(CMAKE))')' \
	  'BUILD_DIR=dir' 'the build folder of make, run, save, watch, draw, install, package, dist (now '$(call shell_word,$(BUILD_DIR))')' \
	  'TEST_BUILD_DIR=dir' 'test, lint: the build folder of the suite (now '$(call shell_word,$(TEST_BUILD_DIR))')' \
	  'ASAN_BUILD_DIR=dir' 'test: the build folder of the suite under sanitizers (now '$(call shell_word,$(ASAN_BUILD_DIR))')' \
	  'BENCH_BUILD_DIR=dir' 'bench, bench-smoke: the benchmarks'"'"' build folder (now '$(call shell_word,$(BENCH_BUILD_DIR))')' \
	  'COVERAGE_BUILD_DIR=dir' 'coverage: the build folder of the suite with coverage counters (now '$(call shell_word,$(COVERAGE_BUILD_DIR))')' \
	  'FUZZ_BUILD_DIR=dir' 'fuzz: the build folder of the fuzz targets (now '$(call shell_word,$(FUZZ_BUILD_DIR))')'

# Stops before anything runs when a build folder of the target already
# exists, configured by CMake with another compiler than the CXX given on
# the command line or in the environment (CMake keeps a folder's first
# compiler), naming the command that clears it. $(1): the folders, each
# quoted; $(2): the target.
define same_compiler
@if [ "$(origin CXX)" != default ]; then \
  wanted=$$(command -v "$(firstword $(CXX))") || wanted="$(firstword $(CXX))"; \
  stale=; \
  for dir in $(1); do \
    cached=$$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$$dir/CMakeCache.txt" 2>/dev/null); \
    if [ -n "$$cached" ] && [ "$$(readlink -f "$$cached")" != "$$(readlink -f "$$wanted")" ]; then \
      echo "make $(2): $$dir was configured with $$cached, not CXX=$(CXX)" >&2; \
      stale="$$stale '$$dir'"; \
    fi; \
  done; \
  if [ -n "$$stale" ]; then \
    echo "make $(2): CMake keeps a folder's first compiler; run this, then make $(2) again:" >&2; \
    echo "  rm -rf$$stale" >&2; \
    exit 2; \
  fi; \
fi
endef

# Builds the suite twice with warnings as errors, side by side: as it is in
# $(TEST_BUILD_DIR), and with AddressSanitizer and UndefinedBehaviorSanitizer
# in $(ASAN_BUILD_DIR) (the unit tests and the instrumented programs), the
# two builds sharing JOBS jobs; then runs both through CTest, side by side,
# each with JOBS jobs. Each build's and each run's output is shown whole
# once it ends (make's --output-sync). The browser tests are required: a
# missing node, chromium or playwright-core stops the configure, where a
# plain CMake build skips them. Ends with both runs' counts, and
# fails when either build or run failed. check is the same.
test:
	$(call same_compiler,"$(TEST_BUILD_DIR)" "$(ASAN_BUILD_DIR)",$@)
	$(NEEDS) test
	$(CMAKE) -S . -B "$(TEST_BUILD_DIR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON -DDEMOS_REQUIRE_BROWSER=ON
	$(CMAKE) -S . -B "$(ASAN_BUILD_DIR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON -DDEMOS_SANITIZE=ON
	@echo "make test: building $(TEST_BUILD_DIR) and $(ASAN_BUILD_DIR) side by side;" \
	  "each build's output follows once it ends"
	+@$(MAKE) -j $(JOBS) --output-sync=recurse test-build-ordinary test-build-sanitized
	@rm -f "$(TEST_BUILD_DIR)/ctest.log" "$(ASAN_BUILD_DIR)/ctest.log"
	@echo "make test: running both suites side by side; each run's output follows once it ends"
	+@status=0; \
	$(MAKE) -j 2 --output-sync=recurse test-run-ordinary test-run-sanitized || status=$$?; \
	for dir in "$(TEST_BUILD_DIR)" "$(ASAN_BUILD_DIR)"; do \
	  summary=$$(grep -E '^[0-9]+% tests passed' "$$dir/ctest.log" 2>/dev/null) || \
	    summary='the run did not end'; \
	  printf '%s: %s\n' "$$dir" "$$summary"; \
	done; \
	exit $$status

# The halves of make test, which it runs side by side. A build of the
# Makefile generator takes its job slots from make's (no -j). A run gets
# none of make's flags: a build that a test starts (CPack's) would look for
# make's job slots on descriptors that CTest has closed.
test-build-ordinary:
	+$(CMAKE) --build "$(TEST_BUILD_DIR)"
test-build-sanitized:
	+$(CMAKE) --build "$(ASAN_BUILD_DIR)"
ctest_run = cd "$(1)" && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  ctest --output-on-failure -j $(JOBS) --output-log ctest.log
test-run-ordinary:
	$(call ctest_run,$(TEST_BUILD_DIR))
test-run-sanitized:
	$(call ctest_run,$(ASAN_BUILD_DIR))

check: test

# Builds the tests with coverage counters (gcc's --coverage) in a build of
# their own, runs the whole suite there, then prints gcovr's line and
# branch summary of the three programs' sources and writes an HTML report
# to $(COVERAGE_BUILD_DIR)/coverage/index.html. Needs gcovr.
coverage:
	$(call same_compiler,"$(COVERAGE_BUILD_DIR)",$@)
	$(NEEDS) coverage
	$(CMAKE) -S . -B "$(COVERAGE_BUILD_DIR)" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON -DDEMOS_COVERAGE=ON -DDEMOS_REQUIRE_BROWSER=ON
	$(CMAKE) --build "$(COVERAGE_BUILD_DIR)" -j $(JOBS)
	find "$(COVERAGE_BUILD_DIR)" -name '*.gcda' -delete
	# libgcov's complaints (counters torn by a program that a test killed as
	# it wrote them) go to a file of the build's, not into the standard error
	# that the tests check.
	cd "$(COVERAGE_BUILD_DIR)" && GCOV_ERROR_FILE="$$PWD/gcov-errors.txt" \
	  ctest --output-on-failure -j $(JOBS)
	mkdir -p "$(COVERAGE_BUILD_DIR)/coverage"
	gcovr --root . --object-directory "$(COVERAGE_BUILD_DIR)" --gcov-executable "$(GCOV)" \
	  --filter 'list_xor/' --filter 'list_hanoi/' --filter 'bst_demo/' \
	  --exclude-unreachable-branches --exclude-throw-branches \
	  --txt - --html-details "$(COVERAGE_BUILD_DIR)/coverage/index.html" --print-summary

# Benchmarks in an optimised build of their own, Release as the shipped
# build is: first the check that the shipped list_hanoi runs the
# instructions of the measured one (shipped_is_measured), then the display
# and sort (Google Benchmark), the output reader on a saved 16-node run
# (from memory and as read-output, bench/reader_bench.cpp), then list_hanoi
# as a whole against cat of the same bytes and against the store floor on
# three sinks, and its growth from 10 to 20 nodes drawn into
# $(BENCH_BUILD_DIR)/growth.svg (bench/whole_program.sh, needs hyperfine and
# gnuplot), and the player page of make draw at 16 nodes in headless
# Chromium, its load, steps and jumps (bench/player.sh, needs chromium, node
# and playwright-core). bench-smoke makes the same check, then runs each
# benchmark briefly, to show that they still work; it draws no chart.
#
# With BASELINE=<git revision> (make bench BASELINE=553ca30), bench builds
# that revision's list_hanoi the same way, Release with the same compiler,
# into $(BENCH_BUILD_DIR)/baseline (bench/build_baseline.sh), and runs only
# the comparison: the baseline and the current list_hanoi alternating round
# by round at the 18-node second to /dev/null, a regular file and a pipe,
# both medians and current / baseline for each sink, then whether the
# current one loses no more than 3 % on every sink. bench-smoke with
# BASELINE runs that comparison once at the 16-node second.
BASELINE ?=
bench-build:
	$(call same_compiler,"$(BENCH_BUILD_DIR)" "$(BUILD_DIR)",$@)
	$(NEEDS) bench
	$(CMAKE) -S . -B "$(BENCH_BUILD_DIR)" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
	  -DDEMOS_BENCH=ON
	$(CMAKE) --build "$(BENCH_BUILD_DIR)" -j $(JOBS)
	@echo 'Google Benchmark may warn "Library was built as DEBUG": that is the Debian package' \
	  "libbenchmark's own build; the benchmarks and the programs of $(BENCH_BUILD_DIR) are" \
	  'built as Release.'

# The shipped list_hanoi, $(BUILD_DIR)'s (built quietly), against the bench
# build's, in the instructions that callgrind counts at the 14-node second:
# one line with both counts and their ratio, which fails when they are more
# than 1 % apart, since the bench's figures are then not those of what
# ships (cmake/ShippedInstructions.cmake).
define shipped_is_measured
	@CMAKE="$(CMAKE)" scripts/build-quietly "$(BUILD_DIR)" "$(JOBS)"
	@$(CMAKE) -DVALGRIND="$$(command -v valgrind)" -DSHIPPED="$(BUILD_DIR)/bin/list_hanoi" \
	  -DMEASURED="$(BENCH_BUILD_DIR)/bin/list_hanoi" \
	  -DFIXER="$$(realpath "$(BENCH_BUILD_DIR)/lib/libfixed_time.so")" -DSECOND=1790000290 -DNODES=14 \
	  -DWORK="$(BENCH_BUILD_DIR)/shipped-check" -P cmake/ShippedInstructions.cmake
endef

# Builds BASELINE's list_hanoi and times it against the bench build's;
# $(1): whole_program.sh's --smoke, or nothing.
define bench_against_baseline
	CMAKE="$(CMAKE)" bench/build_baseline.sh $(call shell_word,$(BASELINE)) \
	  "$(BENCH_BUILD_DIR)" "$(JOBS)"
	bench/whole_program.sh $(1) --baseline "$(BENCH_BUILD_DIR)/baseline/bin/list_hanoi" \
	  "$(BENCH_BUILD_DIR)/bin/list_hanoi" "$(BENCH_BUILD_DIR)/lib/noted/libfixed_time.so"
endef

# The output reader reading a saved 16-node run, from memory and as
# read-output; $(1): --smoke, or nothing.
define reader_bench
	"$(BENCH_BUILD_DIR)/bin/reader_bench" $(1) "$(BENCH_BUILD_DIR)/bin/list_hanoi" \
	  "$(BENCH_BUILD_DIR)/lib/libfixed_time.so" "$(BENCH_BUILD_DIR)/lib/read-output" \
	  "$(BENCH_BUILD_DIR)"
endef

bench: bench-build
	$(shipped_is_measured)
ifneq ($(BASELINE),)
	$(call bench_against_baseline,)
else
	"$(BENCH_BUILD_DIR)/bin/list_hanoi_bench"
	$(call reader_bench,)
	bench/whole_program.sh --growth "$(BENCH_BUILD_DIR)/growth.svg" \
	  "$(BENCH_BUILD_DIR)/bin/list_hanoi" "$(BENCH_BUILD_DIR)/lib/noted/libfixed_time.so" \
	  "$(BENCH_BUILD_DIR)/bin/store_floor"
	@echo "The growth chart is in $(BENCH_BUILD_DIR)/growth.svg."
	bench/player.sh "$(BENCH_BUILD_DIR)"
endif

bench-smoke: bench-build
	$(shipped_is_measured)
ifneq ($(BASELINE),)
	$(call bench_against_baseline,--smoke)
else
	"$(BENCH_BUILD_DIR)/bin/list_hanoi_bench" --benchmark_min_time=0.01
	$(call reader_bench,--smoke)
	bench/whole_program.sh --smoke "$(BENCH_BUILD_DIR)/bin/list_hanoi" \
	  "$(BENCH_BUILD_DIR)/lib/noted/libfixed_time.so" "$(BENCH_BUILD_DIR)/bin/store_floor"
	bench/player.sh --smoke "$(BENCH_BUILD_DIR)"
endif

# Builds the fuzz targets of the output reader and of the drawer's reading
# of a run (fuzz/) in $(FUZZ_BUILD_DIR), with clang's libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer (clang++, or the clang
# that CXX names), then runs every target SECONDS seconds, side by side,
# from seeds of the programs' real runs and the corpus of the runs before
# (fuzz/run-fuzz): one line a target, its executions, seconds, corpus and
# what it found. Fails when a target found an input that crashes it,
# leaks, stalls or exhausts its memory, which is kept in
# $(FUZZ_BUILD_DIR)/fuzz/artifacts.
SECONDS ?= 60
fuzz_cxx = $(if $(findstring clang,$(notdir $(firstword $(CXX)))),$(CXX),clang++)
fuzz:
	@CXX="$(fuzz_cxx)" INSTALL="$(INSTALL)" scripts/prerequisites fuzz
	$(CMAKE) -S . -B "$(FUZZ_BUILD_DIR)" -DCMAKE_CXX_COMPILER="$(fuzz_cxx)" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DDEMOS_FUZZ=ON -DDEMOS_WERROR=ON
	$(CMAKE) --build "$(FUZZ_BUILD_DIR)" -j $(JOBS)
	fuzz/run-fuzz "$(FUZZ_BUILD_DIR)" $(call shell_word,$(SECONDS))

# The player page's scripts, their tests and the browser driver, which
# eslint and prettier read (eslint.config.js, .prettierrc.json), from the
# npm packages that package.json pins (scripts/prerequisites installs them).
JS_SOURCES := $(wildcard draw/*.js tests/draw/node/*.mjs tests/draw/browser/*.js) eslint.config.js
JS_TOOLS   := node_modules/.bin

# The bash scripts, which shellcheck reads.
SHELL_SCRIPTS := $(shell grep -lE '^\#!/usr/bin/env bash|^\# shellcheck shell=bash' scripts/* bench/*.sh \
                   tests/*/*.sh fuzz/make-seeds fuzz/run-fuzz 2>/dev/null)

# clang-tidy (checks in .clang-tidy) and cppcheck over the programs and the
# test support, shellcheck over the scripts, eslint over the JavaScript;
# any finding fails. clang-tidy's
# count of the warnings it passed over in each file ("N warnings generated.")
# is not shown; everything else it says is.
#
# clang-tidy reads the compile commands of the test build, configured as
# make test configures it, once the headers that the build generates exist
# (draw-pictures builds the page's assets), in a copy in
# $(TEST_BUILD_DIR)/lint without GCC's LTO flags (-ffat-lto-objects,
# -fno-fat-lto-objects), which clang does not take.
LINT_DATABASE = $(TEST_BUILD_DIR)/lint
define lint_database
	$(CMAKE) --build "$(TEST_BUILD_DIR)" --target draw-pictures -j $(JOBS)
	mkdir -p "$(LINT_DATABASE)"
	sed -E 's/ -f(no-)?fat-lto-objects\b//g' "$(TEST_BUILD_DIR)/compile_commands.json" \
	  >"$(LINT_DATABASE)/compile_commands.json"
endef
lint: SHELL := /bin/bash
lint: .SHELLFLAGS := -o pipefail -c
lint:
	$(call same_compiler,"$(TEST_BUILD_DIR)",$@)
	$(NEEDS) lint
	$(CMAKE) -S . -B "$(TEST_BUILD_DIR)" -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DBUILD_TESTING=ON \
	  -DDEMOS_WERROR=ON
	$(lint_database)
	{ clang-tidy -p "$(LINT_DATABASE)" --quiet $(PROGRAM_SOURCES) 2>&1 >&3 3>&- | \
	  { grep -vxE '[0-9]+ warnings? generated\.' || true; } >&2 3>&-; } 3>&1
	cppcheck --enable=warning,style,performance,portability --std=c++20 --inline-suppr \
	  --suppress=useStlAlgorithm --library=googletest --error-exitcode=1 --quiet \
	  -I list_xor -I list_hanoi -I bst_demo -I reader -I draw -I tests/support $(PROGRAM_SOURCES)
	shellcheck -x $(SHELL_SCRIPTS)
	$(JS_TOOLS)/eslint --max-warnings 0 $(JS_SOURCES)

# Formats the code in place, the C++ with .clang-format, the JavaScript with
# prettier; format-check only reports.
format:
	$(NEEDS) format
	clang-format -i $(FORMAT_SOURCES)
	$(JS_TOOLS)/prettier --log-level warn --write $(JS_SOURCES)

format-check:
	$(NEEDS) format-check
	clang-format --dry-run --Werror $(FORMAT_SOURCES)
	$(JS_TOOLS)/prettier --check $(JS_SOURCES)

# Installs linked-demos and the three programs under $(PREFIX)/bin, the
# command's private folder (the clock fixer and the subcommands' scripts)
# under $(PREFIX)/lib, and the manual pages under $(PREFIX)/share/man/man1.
install:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) install
	$(build_programs)
	$(CMAKE) --install "$(BUILD_DIR)" --prefix "$(PREFIX)"

# Builds the Debian package and a .tar.gz of the same files into $(BUILD_DIR).
package:
	$(call same_compiler,"$(BUILD_DIR)",$@)
	$(NEEDS) package
	$(build_programs)
	$(CMAKE) --build "$(BUILD_DIR)" --target package

# Removes what the last make install put in place, as $(BUILD_DIR)'s
# install_record.txt lists it (under the PREFIX of that install), naming
# each file, then the folders that the install made, once they are empty;
# an install into a DESTDIR is removed with the same DESTDIR. make package
# leaves the record as it is.
uninstall:
	@if [ ! -f "$(BUILD_DIR)/install_record.txt" ]; then \
	  echo "make uninstall: nothing to remove, $(BUILD_DIR)/install_record.txt is missing" \
	    "(make install writes it)" >&2; \
	  exit 1; \
	fi
	@$(CMAKE) --build "$(BUILD_DIR)" --target uninstall

# Writes linked-demos-<version>.tar.gz into $(BUILD_DIR): the files tracked in
# the checkout's last commit (git archive), under linked-demos-<version>/.
dist:
	$(CMAKE) -S . -B "$(BUILD_DIR)" -DBUILD_TESTING=OFF >/dev/null
	$(CMAKE) --build "$(BUILD_DIR)" --target dist

clean:
	rm -rf "$(BUILD_DIR)" "$(TEST_BUILD_DIR)" "$(ASAN_BUILD_DIR)" "$(BENCH_BUILD_DIR)" \
	  "$(COVERAGE_BUILD_DIR)" "$(FUZZ_BUILD_DIR)" build-test-hardened build-asan-hardened
