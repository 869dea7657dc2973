# The README's commands. Everything real lives in CMake and scripts/.
BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= $(HOME)/.local

.PHONY: all deps configure build run test test-fast bench perf fuzz soak install clean

all: build

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

# The program as build/obrobka, and build/run/ laid out with its files.
build: configure
	@cmake --build $(BUILD) -j$(JOBS)

# Builds and starts the program in build/run/.
run: build
	cd $(BUILD)/run && ../obrobka

# Every test: the optimised build, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DOBROBKA_SANITIZE=ON $(CMAKE_ARGS) >/dev/null
	@cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS)

# The optimised build's tests only, for a quick round while working.
test-fast: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Google Benchmark timings of the hot paths.
bench: build
	$(BUILD)/tests/bench/obrobka_bench

# The program beside a minimal SDL2 floor under Xvfb: start-up, idle CPU,
# memory and key-to-picture latency.
perf: build
	scripts/perf.sh $(BUILD)

# The libFuzzer targets, FUZZ_SECONDS each (default 60).
fuzz: deps
	scripts/fuzz.sh

# Random endings of the program at every kind of wait, under Xvfb.
soak: build
	scripts/soak.sh $(BUILD)

# The program, its files, a desktop entry, an icon, the man page and the
# launcher, under PREFIX (default ~/.local, no root needed).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz
