# Thin wrapper over CMake and the project's scripts.
BUILD ?= build
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 4 ] && n=4; echo $$n)

# The tests on our host and the fuzz target again, built by clang with ASan, UBSan and LSan.
SANITIZE_BUILD ?= $(BUILD)/sanitize

.PHONY: all build sanitize deps test demo bench fuzz package clean

all: build

deps:
	@bash scripts/setup

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

sanitize:
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test: deps build sanitize
	@bash scripts/run-tests $(BUILD) $(SANITIZE_BUILD)

# A longer fuzz run: make fuzz FUZZ_SECONDS=3600
FUZZ_SECONDS ?= 600
fuzz: deps build sanitize
	@bash scripts/fuzz $(BUILD) $(SANITIZE_BUILD) $(FUZZ_SECONDS)

demo: deps build
	@bash scripts/demo $(BUILD)

# The Octave package: $(BUILD)/velmora-<version>.tar.gz, for `pkg install` (compiles the MEX there).
package:
	@bash scripts/package $(BUILD)

bench: deps build
	@bash scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
