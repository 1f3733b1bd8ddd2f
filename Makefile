# Top-level entry points.  Every target installs what it needs first, so a
# fresh Debian machine gets from nothing to a running collector with one
# command.  Installing is idempotent: a second run installs nothing.

BUILD   ?= build
JOBS    ?= $(shell nproc)
WINERUN := $(CURDIR)/scripts/wine-run

.PHONY: all setup build test run bench dist shots clean

all: build

setup:
	@scripts/setup.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

run: build
	@scripts/run-demo.sh

bench: build
	@scripts/run-bench.sh

dist: build
	@scripts/make-dist.sh

shots: build
	@scripts/readme-shots.sh

clean:
	rm -rf $(BUILD)
