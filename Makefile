# Thin wrapper over CMake and the project's scripts.
BUILD ?= build
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 4 ] && n=4; echo $$n)

.PHONY: all build deps test demo bench clean

all: build

deps:
	@bash scripts/setup

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

test: deps build
	@bash scripts/run-tests $(BUILD)

demo: deps build
	@bash scripts/demo $(BUILD)

bench: deps build
	@bash scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD)
