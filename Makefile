# Thin wrapper over CMake and the project's scripts.
BUILD ?= build
# Every core by default; on a shared machine say how many: make build JOBS=4
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# The tests on our host and the fuzz target again, built by clang with ASan, UBSan and LSan.
SANITIZE_BUILD ?= $(BUILD)/sanitize
# The gateway's sources with more warnings, as errors, each compiled on its own includes.
STRICT_BUILD ?= $(BUILD)/strict

.PHONY: all build sanitize strict deps test demo bench fuzz package clean

all: build

deps:
	@bash scripts/setup

# Configuring again is cheap and gives the same flags (CMakeLists.txt says why that needs care), so a
# second build in an unchanged tree compiles nothing.
build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake -DIN=$(BUILD)/compile_commands.json -DOUT=compile_commands.json -P cmake/CompileCommands.cmake
	@cmake --build $(BUILD) -j $(JOBS)

sanitize:
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

strict:
	@cmake -S . -B $(STRICT_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_STRICT=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON >/dev/null
	@cmake --build $(STRICT_BUILD) -j $(JOBS) --target strict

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
