# Thin wrapper over CMake and the project's scripts.
BUILD ?= build
# Every core by default; on a shared machine say how many: make build JOBS=4
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The generator of a new build folder (one already configured keeps its own). With GENERATOR=Ninja
# (Debian's ninja-build) the unit tests compile alongside the gateway's sources rather than after them.
GENERATOR ?=
configure = cmake -S . -B $(1) $(if $(GENERATOR),$(if $(wildcard $(1)/CMakeCache.txt),,-G "$(GENERATOR)"))

# The tests on our host and the fuzz target again, built by clang with ASan, UBSan and LSan.
SANITIZE_BUILD ?= $(BUILD)/sanitize
# The gateway's sources with more warnings, as errors, each compiled on its own includes.
STRICT_BUILD ?= $(BUILD)/strict

.PHONY: all configure-build build demo-build sanitize strict check deps test demo bench fuzz package clean

all: build

deps:
	@bash scripts/setup

# Configuring again is cheap and gives the same flags (CMakeLists.txt says why that needs care), so a
# second build in an unchanged tree compiles nothing.
configure-build:
	@$(call configure,$(BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake -DIN=$(BUILD)/compile_commands.json -DOUT=compile_commands.json -P cmake/CompileCommands.cmake

build: configure-build
	@cmake --build $(BUILD) -j $(JOBS)

# What the tour needs and no more: the two Octave MEX files (velmora, and the engine the named
# functions call) and the fixture server scripts/up starts; not the tests, the sanitizer's or
# MATLAB's builds, nor the bench.
DEMO_TARGETS = velmora_octave velmora_engine_octave VelmoraFixture
demo-build: configure-build
	@cmake --build $(BUILD) -j $(JOBS) --target $(DEMO_TARGETS)

sanitize:
	@CC=clang CXX=clang++ $(call configure,$(SANITIZE_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# The code's layout (scripts/check-format) and its functions' sizes (scripts/check-functions over
# the strict build), checked without building or changing anything else.
check: strict
	@bash scripts/check-format
	@JOBS=$(JOBS) python3 scripts/check-functions $(STRICT_BUILD)

strict:
	@$(call configure,$(STRICT_BUILD)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_STRICT=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
	@cmake --build $(STRICT_BUILD) -j $(JOBS) --target strict

# The strict build too (a minute at JOBS=2: each source once), whose compile commands
# scripts/check-functions reads.
test: deps build sanitize strict
	@JOBS=$(JOBS) bash scripts/run-tests $(BUILD) $(SANITIZE_BUILD) $(STRICT_BUILD)

# A longer fuzz run: make fuzz FUZZ_SECONDS=3600
FUZZ_SECONDS ?= 600
fuzz: deps build sanitize
	@bash scripts/fuzz $(BUILD) $(SANITIZE_BUILD) $(FUZZ_SECONDS)

demo: deps demo-build
	@bash scripts/demo $(BUILD)

# The Octave package: $(BUILD)/velmora-<version>.tar.gz, for `pkg install` (compiles the MEX there).
package:
	@bash scripts/package $(BUILD)

bench: deps build
	@bash scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
