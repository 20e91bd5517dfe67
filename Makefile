# A thin front over CMake. `make demo` runs the program on the example record,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= 2

.PHONY: all setup build test demo bench clean

all: build

setup:
	@scripts/setup-machine

build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# The three console answers go to standard input; the results land in build/demo.
demo: build
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cd $(BUILD)/demo && printf '%s\n' ../../examples/synthetic-record.txt 0.05 synthetic-spectra.csv \
	  | ../rura-vUv
	@echo
	@cd $(BUILD)/demo && ../../scripts/plot-results --record ../../examples/synthetic-record.txt \
	  synthetic-spectra.csv >/dev/null
	@echo "Results in $(BUILD)/demo: Ground-Vel.csv and synthetic-spectra.csv,"
	@echo "drawn as Ground-Vel.png and synthetic-spectra.png."

clean:
	rm -rf $(BUILD)

# Sanitizer and fuzzing targets.
-include fuzz/fuzz.mk
