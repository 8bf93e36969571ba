# Thin wrapper over CMake. `make run` and `make test` are the quick start.
BUILD_DIR      ?= build
TEST_BUILD_DIR ?= build-test
ASAN_BUILD_DIR ?= build-asan
BENCH_BUILD_DIR ?= build-bench
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE          ?= cmake

.PHONY: all build run test bench clean

all: build

build:
	$(CMAKE) -S . -B $(BUILD_DIR)
	$(CMAKE) --build $(BUILD_DIR) -j $(JOBS)

# Runs each demo in turn; a documented status is shown and does not fail.
run: build
	@scripts/run-demos $(BUILD_DIR)/bin

# Builds with warnings as errors and runs the whole suite through CTest, then
# builds again with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the unit tests and the instrumented programs there.
test:
	$(CMAKE) -S . -B $(TEST_BUILD_DIR) -DDEMOS_TESTS=ON -DDEMOS_WERROR=ON
	$(CMAKE) --build $(TEST_BUILD_DIR) -j $(JOBS)
	cd $(TEST_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)
	$(CMAKE) -S . -B $(ASAN_BUILD_DIR) -DDEMOS_TESTS=ON -DDEMOS_WERROR=ON -DDEMOS_SANITIZE=ON
	$(CMAKE) --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Throughput benchmarks (Google Benchmark), in an optimised build of their own.
bench:
	$(CMAKE) -S . -B $(BENCH_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DDEMOS_BENCH=ON
	$(CMAKE) --build $(BENCH_BUILD_DIR) -j $(JOBS)
	$(BENCH_BUILD_DIR)/bin/list_hanoi_bench

clean:
	rm -rf $(BUILD_DIR) $(TEST_BUILD_DIR) $(ASAN_BUILD_DIR) $(BENCH_BUILD_DIR)
