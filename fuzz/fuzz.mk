# Sanitizer test runs, and fuzzing of the record and console readers, of
# the number scanner and of rura-import's format parsers; included from the
# Makefile.
#   make sanitize                  every test, built with clang's AddressSanitizer and UBSan
#                                  (and float-cast-overflow, which GCC lacks)
#   make fuzz FUZZ_SECONDS=60      each fuzz target for FUZZ_SECONDS seconds
#   make fuzz-smoke                each fuzz target for FUZZ_SMOKE_SECONDS (CI)
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++
SANITIZE_CC ?= clang
SANITIZE_CXX ?= clang++
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 20
FUZZ_FLAGS ?=

# Any sanitizer report fails the test that triggered it, with its stack.
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: sanitize fuzz-build fuzz fuzz-smoke

# The build runs the unit test program once to list its tests, so the
# sanitizer settings apply to the build as well.
sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DRURA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=$(SANITIZE_CC) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j$(JOBS)
	$(SANITIZE_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j$(JOBS)

# The project with RURA_FUZZ on, building only the fuzz targets (in fuzz/ of
# the build folder): one for each fuzz/<name>_fuzzer.cpp.
FUZZ_NAMES = $(patsubst fuzz/%_fuzzer.cpp,%,$(sort $(wildcard fuzz/*_fuzzer.cpp)))
fuzz-build: setup
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DRURA_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(FUZZ_BUILD) -j$(JOBS) --target fuzz_targets

# Each target runs on its own working corpus in $(FUZZ_BUILD)/corpus/<name>:
# the committed seeds are copied in (never written to), and what a run adds
# is kept for the next run. The record corpus also gets two records at the
# capacity (33000 samples and a fragment, 33001 samples), made here rather
# than committed. A crash leaves its input in $(FUZZ_BUILD)/artifacts/<name>/
# and fails the target; the full output is in $(FUZZ_BUILD)/logs/<name>.log.
define fuzz_run
	@set -e; \
	for name in $(FUZZ_NAMES); do \
	  corpus=$(FUZZ_BUILD)/corpus/$$name; \
	  mkdir -p $$corpus $(FUZZ_BUILD)/artifacts/$$name $(FUZZ_BUILD)/logs; \
	  cp -n fuzz/corpus/$$name/* $$corpus/; \
	  max_len=4096; \
	  if [ $$name = record ]; then \
	    max_len=70000; \
	    awk 'BEGIN { print "a b c d"; print "0 1 2 3"; print "0.01 1 2 3"; \
	                 for (i = 3; i <= 33000; i++) print "/"; print "1 2" }' > $$corpus/capacity-and-fragment; \
	    awk 'BEGIN { print "a b c d"; print "0 1 2 3"; print "0.01 1 2 3"; \
	                 for (i = 3; i <= 33001; i++) print "/" }' > $$corpus/capacity-plus-one; \
	  fi; \
	  log=$(FUZZ_BUILD)/logs/$$name.log; \
	  echo "fuzz: $${name}_fuzzer for $(1) s"; \
	  if ! $(FUZZ_BUILD)/fuzz/$${name}_fuzzer $$corpus -max_total_time=$(1) -max_len=$$max_len \
	       -dict=fuzz/list.dict -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$name/ \
	       -print_final_stats=1 $(FUZZ_FLAGS) > $$log 2>&1; then \
	    tail -n 60 $$log; \
	    echo "fuzz: $${name}_fuzzer FAILED; input in $(FUZZ_BUILD)/artifacts/$$name/" >&2; \
	    exit 1; \
	  fi; \
	  grep -E '^#[0-9]+.*(DONE|pulse|NEW)' $$log | tail -n 1; \
	  grep -E '^stat::' $$log; \
	done
endef

fuzz: fuzz-build
	$(call fuzz_run,$(FUZZ_SECONDS))

fuzz-smoke: fuzz-build
	$(call fuzz_run,$(FUZZ_SMOKE_SECONDS))
