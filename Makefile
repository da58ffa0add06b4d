# make run   installs what is missing, builds and starts the game
# make test  installs what is missing, builds under the sanitizers and runs every test
# make tsan  builds under ThreadSanitizer and runs every test (long; not run by CI)
# make bench builds the benchmarks (not run by CI)
# make build-time  prints what a clean build of the tests costs (scripts/build-time)

JOBS ?= $(shell nproc)
BUILD_RUN  ?= build/release
BUILD_TEST ?= build/test
BUILD_BENCH ?= build/bench
BUILD_TSAN ?= build/tsan

.PHONY: all deps run test build-run build-test tsan build-tsan bench build-time clean

all: build-run

deps:
	@bash scripts/install-deps

$(BUILD_RUN)/build.ninja: | deps
	cmake -S . -B $(BUILD_RUN) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_TESTS=OFF

build-run: deps $(BUILD_RUN)/build.ninja
	cmake --build $(BUILD_RUN) -j $(JOBS) --target orvex demo_install

# The game runs from the demo install under the build folder, so playing
# never changes the repository.
run: build-run
	cd $(BUILD_RUN)/install && ./orvex

$(BUILD_TEST)/build.ninja: | deps
	cmake -S . -B $(BUILD_TEST) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEX_SANITIZE=ON

build-test: deps $(BUILD_TEST)/build.ninja
	cmake --build $(BUILD_TEST) -j $(JOBS)

# The sanitizer's allocator keeps the memory it freed instead of handing it
# back to the system every few seconds: each handed-back page was faulted in
# and cleared again at its next use, about a fifteenth of the tests' time.
# Every check is the same (freed memory stays poisoned either way).
test: build-test
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_release_to_os_interval_ms=-1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 300

$(BUILD_TSAN)/build.ninja: | deps
	cmake -S . -B $(BUILD_TSAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVEX_TSAN=ON

build-tsan: deps $(BUILD_TSAN)/build.ninja
	cmake --build $(BUILD_TSAN) -j $(JOBS)

# Every report fails its test (the sanitizer's exit code); the suppressions
# name only libraries outside the project. Tests run several times slower
# than under ASan, hence the longer limit.
tsan: build-tsan
	cd $(BUILD_TSAN) && TSAN_OPTIONS="second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	  ctest --output-on-failure -j $(JOBS) --timeout 1800

bench: deps
	cmake -S . -B $(BUILD_BENCH) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVEX_TESTS=OFF -DORVEX_BENCH=ON
	cmake --build $(BUILD_BENCH) -j $(JOBS)

# The figures of a clean sanitizer build in a fresh clone of HEAD.
build-time: deps
	@bash scripts/build-time test

clean:
	rm -rf build
