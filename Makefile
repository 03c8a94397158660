# make run   : install what is missing, build (Release) and start Ostrivel
# make test  : install what is missing, build and run the whole test suite
# make bench : build and run the benchmarks
# make test-sanitize : the whole suite built with AddressSanitizer and
#                      UndefinedBehaviorSanitizer, in build-sanitize (with clang
#                      when installed, which also builds the fuzz targets there)
# make fuzz-smoke    : each fuzz target of fuzz/ for FUZZ_SECONDS on its seeds
#                      (needs clang; the three run side by side)
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
FUZZ_TARGETS = fuzz_data_reader fuzz_alg_reader fuzz_workbook fuzz_priors_reader fuzz_cov_reader
HAVE_CLANG := $(shell command -v clang++ >/dev/null 2>&1 && echo yes)

.PHONY: deps configure build run test bench clean sanitize-build test-sanitize fuzz-smoke

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/ostrivel

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Reports of the sanitizers fail the test that caused them; leaks inside
# third-party libraries are suppressed by name in scripts/sanitizers/lsan.supp.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/sanitizers/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize-build: deps
ifeq ($(HAVE_CLANG),yes)
	@CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DOSTRIVEL_SANITIZE=ON -DOSTRIVEL_FUZZ=ON >/dev/null
else
	@cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRIVEL_SANITIZE=ON >/dev/null
endif
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)

test-sanitize: sanitize-build
	cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

fuzz-smoke:
ifneq ($(HAVE_CLANG),yes)
	@echo "fuzz-smoke needs clang (apt-get install clang)"; exit 1
endif
	@$(MAKE) --no-print-directory sanitize-build
	@pids=""; for t in $(FUZZ_TARGETS); do \
	  bash fuzz/run_smoke.sh $(SANITIZE_DIR)/fuzz/$$t fuzz/corpus/$$t $(FUZZ_SECONDS) & pids="$$pids $$!"; \
	done; status=0; for p in $$pids; do wait $$p || status=1; done; exit $$status

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
