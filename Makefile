# A thin front over CMake. `make demo` runs the program on the example record,
# `make test` builds and runs every test.
BUILD ?= build
JOBS ?= 2

.PHONY: all setup build test demo bench clean test-aarch64 test-libcxx web test-web web-dist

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

# The AArch64 build (NEON kernel) under qemu-user: its unit tests, then the
# end-to-end tests, built natively, running the AArch64 program through the
# emulator with the kernel it chooses and again with resp.
AARCH64_BUILD ?= build-aarch64
AARCH64_E2E_BUILD ?= build-aarch64-e2e
GTEST_SOURCE ?= /usr/src/googletest

test-aarch64: setup
	@cmake -S . -B $(AARCH64_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	  -DRURA_GTEST_SOURCE=$(GTEST_SOURCE) >/dev/null
	@cmake --build $(AARCH64_BUILD) -j$(JOBS)
	ctest --test-dir $(AARCH64_BUILD) --output-on-failure -j$(JOBS)
	@cmake -S . -B $(AARCH64_E2E_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DRURA_E2E_PROGRAM=$(abspath $(AARCH64_BUILD))/rura-vUv -DRURA_E2E_LAUNCHER=qemu-aarch64 >/dev/null
	@cmake --build $(AARCH64_E2E_BUILD) -j$(JOBS) --target e2e_tests
	ctest --test-dir $(AARCH64_E2E_BUILD) -L e2e --output-on-failure -j$(JOBS)
	RURA_SWEEP_KERNEL=resp ctest --test-dir $(AARCH64_E2E_BUILD) -L e2e --output-on-failure -j$(JOBS)

# Clang with libc++, the nearest this machine comes to the macOS toolchain:
# the whole project and every test. GoogleTest is built from its sources,
# as the installed one is built against libstdc++.
LIBCXX_BUILD ?= build-libcxx

test-libcxx: setup
	@cmake -S . -B $(LIBCXX_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
	  -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DRURA_GTEST_SOURCE=$(GTEST_SOURCE) >/dev/null
	@cmake --build $(LIBCXX_BUILD) -j$(JOBS)
	ctest --test-dir $(LIBCXX_BUILD) --output-on-failure -j$(JOBS)

# The web page: the program built to WebAssembly with emscripten and the
# page's static files, in $(WEB_BUILD)/page; serve that folder (browsers
# load no WebAssembly from file:// pages). Debian's emscripten finds its
# JavaScript helpers through NODE_PATH.
WEB_BUILD ?= build-web
WEB_PAGE = $(WEB_BUILD)/page
WEB_FILES = web/index.html web/rura-page.js web/rura-worker.js web/style.css
UPLOT = web/node_modules/uplot
web test-web: export NODE_PATH := /usr/share/nodejs:$(NODE_PATH)

web: setup
	@scripts/setup-machine web
	@emcmake cmake -S . -B $(WEB_BUILD)/wasm -DCMAKE_BUILD_TYPE=Release \
	  -DRURA_GTEST_SOURCE=$(GTEST_SOURCE) \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" >/dev/null
	@cmake --build $(WEB_BUILD)/wasm -j$(JOBS)
	@rm -rf $(WEB_PAGE) && mkdir -p $(WEB_PAGE)
	@cp $(WEB_FILES) $(WEB_BUILD)/wasm/rura-vUv.js $(WEB_BUILD)/wasm/rura-vUv.wasm $(WEB_PAGE)/
	@cp $(UPLOT)/dist/uPlot.iife.min.js $(UPLOT)/dist/uPlot.min.css $(WEB_PAGE)/
	@cp $(UPLOT)/LICENSE $(WEB_PAGE)/uPlot.LICENSE
	@echo "The page is in $(WEB_PAGE): serve it, for example with"
	@echo "  python3 -m http.server -d $(WEB_PAGE) 8000   and open http://127.0.0.1:8000/"

# The WebAssembly unit tests under node, then the page in headless Chromium
# against the native program's files.
test-web: build web
	ctest --test-dir $(WEB_BUILD)/wasm --output-on-failure -j$(JOBS)
	node --test web/tests/

# dist/rura-vUv-<version>-web.zip: the page's folder, ready for any static host.
VERSION_TEXT = $(shell cat VERSION 2>/dev/null || git describe --tags --always --dirty 2>/dev/null || echo unknown)
web-dist: web
	@mkdir -p dist
	@rm -rf $(WEB_BUILD)/rura-vUv-$(VERSION_TEXT)-web dist/rura-vUv-$(VERSION_TEXT)-web.zip
	@cp -r $(WEB_PAGE) $(WEB_BUILD)/rura-vUv-$(VERSION_TEXT)-web
	@cp docs/web.md $(WEB_BUILD)/rura-vUv-$(VERSION_TEXT)-web/README.md
	@mkdir -p $(WEB_BUILD)/rura-vUv-$(VERSION_TEXT)-web/images
	@cp docs/images/web-page.png $(WEB_BUILD)/rura-vUv-$(VERSION_TEXT)-web/images/
	@cd $(WEB_BUILD) && python3 -m zipfile -c $(CURDIR)/dist/rura-vUv-$(VERSION_TEXT)-web.zip rura-vUv-$(VERSION_TEXT)-web
	@echo "dist/rura-vUv-$(VERSION_TEXT)-web.zip"

clean:
	rm -rf $(BUILD) $(AARCH64_BUILD) $(AARCH64_E2E_BUILD) $(LIBCXX_BUILD) $(WEB_BUILD)

# Sanitizer and fuzzing targets.
-include fuzz/fuzz.mk
