# A thin front over CMake. `make demo` runs the program on the example record,
# `make test` builds and runs every test.
#   make windows        build-windows/rura-vUv.exe, cross-compiled with MinGW-w64
#   make test-windows   its unit tests and the end-to-end tests, under Wine
#   make test-slurm     run-batch on a Slurm cluster of its own, and with GNU parallel
#   make dist           the release archives for Windows, Linux (x86-64, AArch64) and
#                       the web page, and the Python module's wheel, in dist/
#   make python         the Python module rura, built in place in python/rura
#   make test-python    its tests (pytest), against the programs of $(BUILD)
BUILD ?= build
WINDOWS_BUILD ?= build-windows
JOBS ?= 2
VERSION := $(shell cat VERSION)

.PHONY: all setup build test test-slurm demo bench clean python python-setup test-python python-wheel windows test-windows e2e-harness dist aarch64 test-aarch64 test-libcxx web test-web web-dist

all: build

# Continuous integration treats a compiler warning as an error.
ifdef CI
WERROR := -DRURA_WERROR=ON
endif

setup:
	@scripts/setup-machine

# The program, rura-import and every test.
build: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$(JOBS)

# run-batch on a single-node Slurm cluster the test starts and stops itself,
# and with GNU parallel: the README's "Beyond one machine" recipes.
test-slurm: build
	@scripts/setup-machine slurm
	python3 tests/slurm/cluster_test.py --build $(BUILD)

# The timing programs: build-bench/sweep_timing, build-bench/spectra_timing,
# and build-bench/sweep_floor on x86-64, with the program they start, in a
# build folder of their own so that the test build keeps its settings.
BENCH_BUILD ?= build-bench
bench: setup
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DRURA_BENCH=ON $(WERROR) >/dev/null
	@cmake --build $(BENCH_BUILD) -j$(JOBS)
	@echo "Run: RURA_PROGRAM=$(CURDIR)/$(BENCH_BUILD)/rura-vUv $(BENCH_BUILD)/sweep_timing"

# Only what the demo needs: the compiler, CMake and gnuplot, and the program
# itself. A first build folder is made without the tests; `make test` adds them.
demo:
	@scripts/setup-machine demo
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target rura-vUv rura-import rura-spectra
	@rm -rf $(BUILD)/demo && mkdir -p $(BUILD)/demo
	@cd $(BUILD)/demo && printf '%s\n' ../../examples/synthetic-record.txt 0.05 synthetic-spectra.csv \
	  | ../rura-vUv
	@echo
	@cd $(BUILD)/demo && ../../scripts/plot-results --record ../../examples/synthetic-record.txt \
	  --damping 0.05 synthetic-spectra.csv >/dev/null
	@echo "Results in $(BUILD)/demo: Ground-Vel.csv and synthetic-spectra.csv,"
	@echo "drawn as Ground-Vel.png and synthetic-spectra.png."

# The Python module: the extension rura/_rura*.so, built for $(PYTHON) in
# $(PYTHON_BUILD) and copied beside the package's sources in python/rura, so
# that `PYTHONPATH=python python3 -c "import rura"` finds it. The Python is the
# first of python3 and /usr/bin/python3 that has numpy and pybind11 (a pyenv
# or venv python3 does not see Debian's packages); PYTHON=... overrides it.
PYTHON ?= $(shell for p in python3 /usr/bin/python3; do \
  $$p -c "import numpy, pybind11" 2>/dev/null && { command -v $$p; break; }; done)
PYTHON_BUILD ?= build-python

python-setup:
	@scripts/setup-machine python

python: python-setup
	@test -n "$(PYTHON)" || { echo "make python: no Python with numpy and pybind11" >&2; exit 1; }
	@cmake -S . -B $(PYTHON_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(WERROR) \
	  -DRURA_PYTHON=ON -DPython_EXECUTABLE=$(PYTHON) >/dev/null
	@cmake --build $(PYTHON_BUILD) -j$(JOBS) --target _rura
	@rm -f python/rura/_rura*.so
	@cp $(PYTHON_BUILD)/python/rura/_rura*.so python/rura/
	@echo "Built python/rura for $(PYTHON)"

# The module's tests compare it with the programs, built in $(BUILD) as for
# the demo when that folder has none yet.
test-python: python
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target rura-vUv rura-import rura-spectra
	cd python && RURA_PROGRAMS=$(CURDIR)/$(BUILD) PYTHONPATH=$(CURDIR)/python \
	  $(PYTHON) -m pytest -q -p no:cacheprovider tests

# dist/rura-<version>-cp*-linux_x86_64.whl: the module as a wheel, built by
# pip from pyproject.toml with the packages installed here (setup.py builds
# in $(PYTHON_BUILD)/setuptools).
python-wheel: python-setup
	@mkdir -p dist
	$(PYTHON) -m pip wheel --no-build-isolation --no-deps -w dist . >/dev/null

# The Windows program and its unit tests; they run under Wine through CTest.
windows: setup
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j$(JOBS)

# The end-to-end harness stays a Linux program: the native build's, told
# through the environment to start the .exe under Wine and to expect Windows
# line ends and error texts.
WINE_RUN = $(CURDIR)/tests/windows/wine-run
WINE_PREFIX = $(CURDIR)/$(WINDOWS_BUILD)/wine-prefix
test-windows: windows e2e-harness
	@start=$$(date +%s); \
	status=0; \
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j$(JOBS) || status=1; \
	RURA_E2E_PROGRAM=$(CURDIR)/$(WINDOWS_BUILD)/rura-vUv.exe \
	RURA_E2E_LAUNCHER="$(WINE_RUN);$(WINE_PREFIX)" RURA_E2E_CRLF=ON RURA_E2E_WINDOWS=ON \
	  ctest --test-dir $(BUILD) -L e2e --output-on-failure -j$(JOBS) || status=1; \
	WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null || true; \
	echo "test-windows: $$(( $$(date +%s) - start )) s"; \
	exit $$status

# Only the end-to-end harness of the native build (the whole of it when
# `make build` has run): the cross builds' suites run their programs with it.
e2e-harness: setup
	@test -f $(BUILD)/CMakeCache.txt || \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON $(WERROR) >/dev/null
	@cmake --build $(BUILD) -j$(JOBS) --target e2e_tests

# Release archives, named after VERSION. What each holds is listed in
# scripts/dist-folder; DIST_PROGRAMS are the programs among them to strip.
DIST_PROGRAMS = $(shell scripts/dist-folder --programs)
DIST_WINDOWS = dist/rura-vUv-$(VERSION)-windows-x86_64
DIST_LINUX = dist/rura-vUv-$(VERSION)-linux-x86_64
DIST_AARCH64 = dist/rura-vUv-$(VERSION)-linux-aarch64
dist: build windows aarch64 web-dist python-wheel
	@rm -rf $(DIST_WINDOWS) $(DIST_LINUX) $(DIST_WINDOWS).zip $(DIST_LINUX).tar.gz $(DIST_AARCH64).tar.gz
	@scripts/dist-folder windows $(WINDOWS_BUILD) $(DIST_WINDOWS)
	@x86_64-w64-mingw32-strip $(DIST_WINDOWS)/*.exe
	@cd dist && zip -qr -X $(notdir $(DIST_WINDOWS)).zip $(notdir $(DIST_WINDOWS))
	@scripts/dist-folder linux $(BUILD) $(DIST_LINUX)
	@strip $(addprefix $(DIST_LINUX)/,$(DIST_PROGRAMS))
	@tar -C dist -czf $(DIST_LINUX).tar.gz --owner=0 --group=0 $(notdir $(DIST_LINUX))
	@scripts/dist-folder linux $(AARCH64_BUILD) $(DIST_AARCH64)
	@aarch64-linux-gnu-strip $(addprefix $(DIST_AARCH64)/,$(DIST_PROGRAMS))
	@tar -C dist -czf $(DIST_AARCH64).tar.gz --owner=0 --group=0 $(notdir $(DIST_AARCH64))
	@rm -rf $(DIST_WINDOWS) $(DIST_LINUX) $(DIST_AARCH64)
	@ls -l dist

# The AArch64 build (NEON kernel) under qemu-user: its unit tests, then the
# native build's end-to-end tests running the AArch64 program through the
# emulator with the kernel it chooses and again with resp.
AARCH64_BUILD ?= build-aarch64
GTEST_SOURCE ?= /usr/src/googletest

aarch64: setup
	@cmake -S . -B $(AARCH64_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/aarch64-linux-gnu.cmake \
	  -DRURA_GTEST_SOURCE=$(GTEST_SOURCE) >/dev/null
	@cmake --build $(AARCH64_BUILD) -j$(JOBS)

test-aarch64: aarch64 e2e-harness
	ctest --test-dir $(AARCH64_BUILD) --output-on-failure -j$(JOBS)
	RURA_E2E_PROGRAM=$(abspath $(AARCH64_BUILD))/rura-vUv RURA_E2E_LAUNCHER=qemu-aarch64 \
	  ctest --test-dir $(BUILD) -L e2e --output-on-failure -j$(JOBS)
	RURA_E2E_PROGRAM=$(abspath $(AARCH64_BUILD))/rura-vUv RURA_E2E_LAUNCHER=qemu-aarch64 \
	  RURA_SWEEP_KERNEL=resp ctest --test-dir $(BUILD) -L e2e --output-on-failure -j$(JOBS)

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

# The web page: the program, rura-import and rura-spectra built to WebAssembly with emscripten and the
# page's static files, in $(WEB_BUILD)/page; serve that folder (browsers
# load no WebAssembly from file:// pages). Debian's emscripten finds its
# JavaScript helpers through NODE_PATH.
WEB_BUILD ?= build-web
WEB_PAGE = $(WEB_BUILD)/page
WEB_FILES = web/index.html web/rura-common.js web/rura-page.js web/rura-worker.js web/style.css \
  web/rura-spectra-mode.js web/rura-spectra-worker.js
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
	@cp $(WEB_BUILD)/wasm/rura-import.js $(WEB_BUILD)/wasm/rura-import.wasm $(WEB_PAGE)/
	@cp $(WEB_BUILD)/wasm/rura-spectra.js $(WEB_BUILD)/wasm/rura-spectra.wasm $(WEB_PAGE)/
	@cp $(UPLOT)/dist/uPlot.iife.min.js $(UPLOT)/dist/uPlot.min.css $(WEB_PAGE)/
	@cp $(UPLOT)/LICENSE $(WEB_PAGE)/uPlot.LICENSE
	@cp LICENSE $(WEB_PAGE)/LICENSE
	@echo "The page is in $(WEB_PAGE): serve it, for example with"
	@echo "  python3 -m http.server -d $(WEB_PAGE) 8000   and open http://127.0.0.1:8000/"

# The WebAssembly unit tests under node, then the page in headless Chromium
# against the native program's files.
test-web: build web
	ctest --test-dir $(WEB_BUILD)/wasm --output-on-failure -j$(JOBS)
	node --test web/tests/

# dist/rura-vUv-<version>-web.zip: the page's folder, ready for any static host.
web-dist: web
	@mkdir -p dist
	@rm -rf $(WEB_BUILD)/rura-vUv-$(VERSION)-web dist/rura-vUv-$(VERSION)-web.zip
	@cp -r $(WEB_PAGE) $(WEB_BUILD)/rura-vUv-$(VERSION)-web
	@cp docs/web.md $(WEB_BUILD)/rura-vUv-$(VERSION)-web/README.md
	@mkdir -p $(WEB_BUILD)/rura-vUv-$(VERSION)-web/images
	@cp docs/images/web-page.png docs/images/web-spectra.png $(WEB_BUILD)/rura-vUv-$(VERSION)-web/images/
	@cd $(WEB_BUILD) && python3 -m zipfile -c $(CURDIR)/dist/rura-vUv-$(VERSION)-web.zip rura-vUv-$(VERSION)-web
	@echo "dist/rura-vUv-$(VERSION)-web.zip"

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(PYTHON_BUILD) python/rura/_rura*.so $(WINDOWS_BUILD) $(AARCH64_BUILD) $(LIBCXX_BUILD) $(WEB_BUILD) dist

# Sanitizer and fuzzing targets.
-include fuzz/fuzz.mk
