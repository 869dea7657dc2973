# The README's commands. Everything real lives in CMake and scripts/.
BUILD      ?= build
SAN_BUILD  ?= build-san
WEB_BUILD  ?= build-web
WEB_PORT   ?= 8013
RUN_DIR    ?= run
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=
PREFIX     ?= $(HOME)/.local

# The build's own make runs print no "Entering directory" lines.
MAKEFLAGS += --no-print-directory

# ---- For another architecture: ARCH=arm64 -----------------------------------
# make build, make deb and make test build for another Debian architecture
# on this machine (cmake/cross.cmake), in CROSS_BUILD (default build-ARCH),
# with the generators of the native build in BUILD; make test runs that
# build's tests under qemu-user.
# (An ARCH of the environment, which other build systems set to names of
# their own, is not taken: only make's command line names it.)
native_arch := $(shell dpkg --print-architecture 2>/dev/null)
ifneq ($(origin ARCH),command line)
ARCH := $(native_arch)
endif
ifneq ($(ARCH),$(native_arch))
cross := $(ARCH)
CROSS_BUILD ?= build-$(ARCH)
ifneq ($(filter-out all build deb test clean,$(MAKECMDGOALS)),)
$(error ARCH=$(ARCH): only make build, make deb and make test build for another architecture)
endif
endif
deps_arch := $(if $(cross),--arch $(cross))
# Every other architecture's build folder, for make clean.
cross_builds = $(sort $(foreach arch,$(shell dpkg --print-foreign-architectures 2>/dev/null) $(cross),build-$(arch)) $(CROSS_BUILD))

goals := all build test-build run test test-fast bench perf fuzz soak install deb clean web web-test serve format format-check tidy
.PHONY: $(goals)

# ---- As root in a clone of another user's (sudo make ...) -----------------
# Root installs the Debian packages; everything else is done as the clone's
# owner, so that no folder of root's is left in the clone to break the
# owner's next build. make install copies as root (PREFIX may be a system
# folder) and gives the build folder back to its owner.
owner := $(shell stat -c %U . 2>/dev/null)
ifeq ($(shell id -u),0)
ifneq ($(owner),root)
as_owner := yes
endif
endif

ifdef as_owner
ifeq ($(owner),UNKNOWN)
$(error this clone belongs to a user without a name here (uid $(shell stat -c %u .)): run make as that user)
endif
# The packages of each goal (scripts/deps.sh's targets).
deps.all := build
deps.build := build
deps.run := build
deps.install := build
deps.deb := deb
deps.web := web
deps.serve := web
deps.fuzz := fuzz
deps.format := format
deps.format-check := format
deps.tidy := build tidy
deps.perf := perf
$(foreach goal,test-build test test-fast bench soak web-test,$(eval deps.$(goal) := test))
ifdef cross
deps.test := emulated
endif
owner_home := $(shell getent passwd $(owner) | cut -d: -f6)
as_owner_make = runuser -u $(owner) -- env HOME=$(owner_home) $(MAKE)

$(filter-out install clean,$(goals)):
	@echo "make: as root in $(owner)'s clone: the packages as root, the rest as $(owner)"
	@scripts/deps.sh $(deps_arch) $(deps.$@)
	@$(as_owner_make) $@
install:
	@echo "make: as root in $(owner)'s clone: the packages as root, the build as $(owner), the copy as root"
	@scripts/deps.sh build
	@$(as_owner_make) build
	@cmake --build $(BUILD) -j$(JOBS) --target installed_files
	cmake --install $(BUILD) --prefix $(PREFIX) --strip
	@chown -R --reference=. $(BUILD)
clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD) build-fuzz $(cross_builds)
else

all: build

# Each command installs (as root) or names the Debian packages of its own
# target first: scripts/deps.sh build | test | fuzz | deb.
configure = $(call owned,$(1)) cmake -S . -B $(1) -DOBROBKA_RUN_DIR=$(abspath $(RUN_DIR)) $(2) $(CMAKE_ARGS) >/dev/null

# The build for another architecture, with the native build's generators.
cross_configure = $(call owned,$(CROSS_BUILD)) cmake -S . -B $(CROSS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/cross.cmake) \
	-DOBROBKA_ARCH=$(ARCH) -DOBROBKA_NATIVE_BUILD=$(abspath $(BUILD)) -DOBROBKA_RUN_DIR=$(abspath $(RUN_DIR)) $(1) $(CMAKE_ARGS) >/dev/null

# A build folder that holds another user's files (root's, from a build as
# root before) cannot be built in: said in one line, before CMake fails.
owned = if [ "$$(id -u)" -ne 0 ] && [ -e $(1) ] && [ -n "$$(find $(1) ! -user "$$(id -u)" -print -quit 2>/dev/null)" ]; then \
	echo "make: $(1) holds files of another user's (a build as root): sudo make clean removes them" >&2; exit 1; fi;

# The program as build/obrobka and the window it starts,
# build/obrobka-window, with the files they read in build/shipped/.
# No test package is needed, and nothing of the tests is built.
build:
	@scripts/deps.sh $(deps_arch) build
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
ifdef cross
	@cmake --build $(BUILD) -j$(JOBS) --target generators
	@$(call cross_configure,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(CROSS_BUILD) -j$(JOBS) --target program
else
	@cmake --build $(BUILD) -j$(JOBS) --target program
endif

# The program with every test, window test, benchmark and fuzz replay.
test-build:
	@scripts/deps.sh test
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOBROBKA_TESTS=ON -DOBROBKA_WERROR=ON)
	@cmake --build $(BUILD) -j$(JOBS)

# Starts the program in run/ (kept by make clean): the shipped files are
# refreshed there, the reports and screenshots stay. It opens a window, so it
# needs a graphical session (or SDL_VIDEODRIVER naming another way to show);
# without one it says so before anything is built.
ifneq ($(filter run,$(MAKECMDGOALS)),)
ifeq ($(DISPLAY)$(WAYLAND_DISPLAY)$(SDL_VIDEODRIVER),)
$(error obrobka opens a window: make run needs a graphical session (neither DISPLAY nor WAYLAND_DISPLAY is set))
endif
endif
run:
	@scripts/deps.sh build
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(BUILD) -j$(JOBS) --target run_folder
	cd $(RUN_DIR) && $(abspath $(BUILD))/obrobka

# Every test: the C++ files' formatting, the optimised build, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer.
# With ARCH=arm64: the build for that architecture and its tests under
# qemu-user (the unit tests, the command line's, the package's, and
# --report on the tests' data sets against the native build's, byte for
# byte); those that need a window or a browser are left out, and said so.
ifdef cross
test:
	@scripts/deps.sh --arch $(ARCH) emulated
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(BUILD) -j$(JOBS) --target generators obrobka
	@$(call cross_configure,-DCMAKE_BUILD_TYPE=RelWithDebInfo -DOBROBKA_TESTS=ON -DOBROBKA_WERROR=ON)
	@cmake --build $(CROSS_BUILD) -j$(JOBS)
	@echo "make test ARCH=$(ARCH): under qemu-user; left out, as they need a window or a browser: the window tests (tests/e2e), the install test (it starts the window), the no-display test, the page's tests"
	cd $(CROSS_BUILD) && ctest --output-on-failure -j$(JOBS)
else
test: format-check test-build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)
	@$(MAKE) web-test
	@$(call configure,$(SAN_BUILD),-DCMAKE_BUILD_TYPE=Debug -DOBROBKA_TESTS=ON -DOBROBKA_SANITIZE=ON -DOBROBKA_WERROR=ON)
	@cmake --build $(SAN_BUILD) -j$(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j$(JOBS)
endif

# The optimised build's tests only, for a quick round while working.
test-fast: test-build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Google Benchmark timings of the hot paths.
bench: test-build
	$(BUILD)/tests/bench/obrobka_bench

# obrobka --report beside datamash and awk on the same files; the program
# beside a minimal SDL2 floor under Xvfb: start-up, idle CPU, memory and
# key-to-picture latency; then the page beside a bare page in headless
# chromium.
perf: test-build
	@scripts/deps.sh perf
	/usr/bin/python3 tests/perf/batch_perf.py $(BUILD)
	scripts/perf.sh $(BUILD)
	@$(MAKE) web
	/usr/bin/python3 tests/perf/web_perf.py $(BUILD)/web

# The libFuzzer targets, FUZZ_SECONDS each (default 60).
fuzz:
	@scripts/deps.sh fuzz
	scripts/fuzz.sh

# Random endings of the program at every kind of wait, under Xvfb.
soak: test-build
	scripts/soak.sh $(BUILD)

# The program, its files, a desktop entry, an icon, the man page and the
# launcher, under PREFIX (default ~/.local, no root needed).
install: build
	@cmake --build $(BUILD) -j$(JOBS) --target installed_files
	cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package build/obrobka_<version>_<arch>.deb, then lintian's
# verdict on it, ending with one line: the package and "lintian: no tags"
# (or the count of its tags); a warning or an error fails it. With
# ARCH=arm64: CROSS_BUILD/obrobka_<version>_arm64.deb.
deb_build = $(if $(cross),$(CROSS_BUILD),$(BUILD))
deb:
	@scripts/deps.sh $(deps_arch) deb
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
ifdef cross
	@cmake --build $(BUILD) -j$(JOBS) --target generators
	@$(call cross_configure,-DCMAKE_BUILD_TYPE=RelWithDebInfo)
endif
	@cmake --build $(deb_build) -j$(JOBS) --target installed_files
	@rm -f $(deb_build)/obrobka_*.deb
	@cd $(deb_build) && cpack --config CPackConfig.cmake >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
	@scripts/lintian_verdict.sh $(deb_build)/obrobka_*.deb

# The page: $(BUILD)/web/, a static folder for any web server. Debian's
# emscripten finds acorn in Debian's shared node-module folder, which a node
# from elsewhere does not look in unless NODE_PATH names it.
web_env = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
web_configure = $(call owned,$(WEB_BUILD)) $(web_env) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	-DOBROBKA_NATIVE_BUILD=$(abspath $(BUILD)) $(1) $(CMAKE_ARGS) >/dev/null
web:
	@scripts/deps.sh web
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(BUILD) -j$(JOBS) --target obrobka_screen shipped_files web_icons
	@$(call web_configure,-DOBROBKA_TESTS=OFF)
	@$(web_env) cmake --build $(WEB_BUILD) -j$(JOBS)
	@echo "The page is in $(BUILD)/web/ (make serve shows it); $(BUILD)/web/obrobka.html is all of it in one file, which opens from a folder"

# The page's tests: the core's statistics, report and number-reading tests
# compiled to WebAssembly and run under node, and the page in chromium,
# firefox-esr and WebKit beside the desktop program, served as a real host
# serves it.
web-test: test-build
	@scripts/deps.sh test
	@$(call web_configure,-DOBROBKA_TESTS=ON)
	@$(web_env) cmake --build $(WEB_BUILD) -j$(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j$(JOBS)

# Serves $(BUILD)/web/ on the loopback only.
serve: web
	@echo "obrobka: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(BUILD)/web

# The C++ files in the house style (.clang-format), by one pinned
# clang-format: the npm package clang-format (package.json), whose binary is
# the same on every Debian release, installed into node_modules/ by npm ci.
CLANG_FORMAT := node_modules/clang-format/bin/linux_x64/clang-format
cxx_files = git ls-files -z -- '*.cpp' '*.h'
$(CLANG_FORMAT): package.json package-lock.json
	@command -v npm >/dev/null 2>&1 || scripts/deps.sh $(if $(filter test,$(MAKECMDGOALS)),test,format)
	@npm ci --no-audit --no-fund --loglevel=error
	@touch $@

# Formats every C++ file in place.
format: $(CLANG_FORMAT)
	@$(cxx_files) | xargs -0 $(CLANG_FORMAT) -i

# Fails, naming each file, when a C++ file is not in the house style.
format-check: $(CLANG_FORMAT)
	@bad=$$($(cxx_files) | xargs -0 $(CLANG_FORMAT) --dry-run --Werror 2>&1 | \
	  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u); \
	if [ -n "$$bad" ]; then \
	  echo "Not formatted as .clang-format says ($$($(CLANG_FORMAT) --version | cut -d' ' -f1-3)):"; \
	  printf '  %s\n' $$bad; \
	  echo "To fix them: make format"; \
	  exit 1; \
	fi

# clang-tidy's checks (.clang-tidy) over the sources of src/, as the build
# compiles them (its compile_commands.json). The page's host is compiled by
# emscripten alone, so its window file is left out here.
tidy:
	@scripts/deps.sh build tidy
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@{ git ls-files -z -- 'src/*.cpp' ':!src/host/web/window_web.cpp' | \
	   xargs -0 -n 4 -P $(JOBS) clang-tidy -p $(BUILD) --quiet 2>&1; echo $$? >$(BUILD)/tidy.status; } | \
	  grep -v 'warnings generated\.$$' || true
	@exit $$(cat $(BUILD)/tidy.status)

# Removes the build folders; run/ and the reports in it stay.
clean:
	@rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD) build-fuzz $(cross_builds) || \
	  { echo "make: some build files belong to another user (a build as root): sudo make clean removes them" >&2; exit 1; }

endif
