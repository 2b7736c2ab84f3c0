# Front door: make run, make test, make test-browser, make test-sanitize, make test-thread, make bench,
# make fuzz, make install, make deb (and test-sanitize-programs, test-thread-programs, bench-programs,
# fuzz-programs: the build alone).
# Each target first installs the Debian packages it needs (tools/need_packages.sh); only make itself
# must be there first.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
THREAD_BUILD ?= build-tsan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
DEB_BUILD ?= build-deb
RUN_DIR ?= run
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ARGS ?=
FUZZ_SECONDS ?= 60
# more cmake options, e.g. CMAKE_FLAGS=-DBRONA_WERROR=ON (given, they reconfigure the build folder)
CMAKE_FLAGS ?=

# The Debian packages of each target, one list a target.
RUN_PACKAGES = cmake g++ libncurses-dev
BATCH_PACKAGES = libcli11-dev nlohmann-json3-dev libplplot-dev pkg-config
# the Python package (brona) and what its tests and examples use
PYTHON_PACKAGES = pybind11-dev python3-dev python3-numpy python3-pandas python3-setuptools python3-pip python3-wheel
PYTHON_TEST_PACKAGES = $(PYTHON_PACKAGES) python3-pytest python3-distributed python3-matplotlib
TEST_PACKAGES = $(RUN_PACKAGES) $(BATCH_PACKAGES) $(PYTHON_TEST_PACKAGES) libgtest-dev tmux python3
BENCH_PACKAGES = $(RUN_PACKAGES) libbenchmark-dev
FUZZ_PACKAGES = $(RUN_PACKAGES) $(BATCH_PACKAGES) clang
INSTALL_PACKAGES = $(RUN_PACKAGES) $(BATCH_PACKAGES) $(PYTHON_PACKAGES)
# the study page in a real browser
BROWSER_PACKAGES = $(TEST_PACKAGES) chromium
DEB_PACKAGES = $(INSTALL_PACKAGES) dpkg-dev lintian

MAKEFLAGS += --no-print-directory
NEED = @sh tools/need_packages.sh

# configure(folder, options[, cache line]): when the folder has no build yet, when CMAKE_FLAGS is
# given, or when its cache lacks the line
configure = @if [ ! -f $(1)/CMakeCache.txt ] || [ -n "$(CMAKE_FLAGS)" ] $(if $(3),|| ! grep -qs '^$(3)$$' $(1)/CMakeCache.txt); \
  then cmake -S . -B $(1) $(2) $(CMAKE_FLAGS); fi

.PHONY: all run build test test-browser test-sanitize-programs test-sanitize test-thread-programs test-thread bench-programs bench \
  fuzz-programs fuzz install deb clean

all: build

# The program alone needs no test packages: a build folder made by make run has the tests off until
# make test turns them on.
run:
	$(NEED) $(RUN_PACKAGES)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DBRONA_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS) --target brona
	@[ -d $(RUN_DIR) ] || { mkdir -p $(RUN_DIR) && cp examples/*.PCS $(RUN_DIR)/ && \
	  echo "made $(RUN_DIR)/ with copies of the example plants: the program runs there"; }
	cd $(RUN_DIR) && $(abspath $(BUILD))/brona $(ARGS)

build:
	$(NEED) $(TEST_PACKAGES)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DBRONA_TESTS=ON,BRONA_TESTS:BOOL=ON)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The study pages of the synthetic year, of an EPW weather year and of the range of cases opened in
# headless Chromium: the DOM's tables against the tool's data, no request leaving the file, and a
# screenshot of each in $(BUILD)/page-*.png.
test-browser: build
	$(NEED) $(BROWSER_PACKAGES)
	/usr/bin/python3 tests/browser/page_in_browser.py $(BUILD)

test-sanitize-programs:
	$(NEED) $(TEST_PACKAGES)
	$(call configure,$(SANITIZE_BUILD),-DCMAKE_BUILD_TYPE=Debug -DBRONA_SANITIZE=ON)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

test-sanitize: test-sanitize-programs
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# ThreadSanitizer on the model and library tests, the threaded solutions among them, and on
# brona-batch solving a case list on eight threads: any state two plants solved at once still share
# is a reported race, and a report fails the run.
test-thread-programs:
	$(NEED) $(TEST_PACKAGES)
	$(call configure,$(THREAD_BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRONA_SANITIZE_THREAD=ON)
	cmake --build $(THREAD_BUILD) -j $(JOBS) --target test_model test_api test_study test_batch brona-batch

test-thread: test-thread-programs
	cd $(THREAD_BUILD)/tests && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./test_model
	cd $(THREAD_BUILD)/tests && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./test_api
	cd $(THREAD_BUILD)/tests && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./test_study \
	  --gtest_filter='CaseEngine.*'
	cd $(THREAD_BUILD)/tests && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ./test_batch \
	  --gtest_filter='BatchEdges.ACaseListFromAPipeIsReadAsItComes:BatchTool.FourJobsGiveTheBytesOfOne'

# Every benchmark runs from examples/, where it finds its plant files; one that stops with an error
# (a plant it cannot read, a solution that fails) fails the target.
bench-programs:
	$(NEED) $(BENCH_PACKAGES)
	$(call configure,$(BENCH_BUILD),-DCMAKE_BUILD_TYPE=Release -DBRONA_BENCH=ON -DBRONA_TESTS=OFF)
	cmake --build $(BENCH_BUILD) -j $(JOBS)

bench: bench-programs
	@for b in $(abspath $(BENCH_BUILD))/bench/bench_*; do \
	  [ -x "$$b" ] || continue; \
	  (cd examples && "$$b" --benchmark_out="$$b.json" --benchmark_out_format=json) || { echo "$$b failed"; exit 1; }; \
	  if grep -q '"error_occurred": true' "$$b.json"; then echo "$$b: a benchmark stopped with an error"; exit 1; fi; \
	done

# The key-stream target gets long streams from the start (-len_control=0): grown slowly from short
# ones, its inputs rarely reach past the first dialog.
FUZZ_LONG = fuzz_key_streams
FUZZ_LONG_OPTIONS = -len_control=0 -max_len=1025

fuzz-programs:
	$(NEED) $(FUZZ_PACKAGES)
	$(call configure,$(FUZZ_BUILD),-DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRONA_FUZZ=ON -DBRONA_TESTS=OFF)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

fuzz: fuzz-programs
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  [ -x "$$f" ] || continue; \
	  name=$$(basename $$f); \
	  options=; case " $(FUZZ_LONG) " in *" $$name "*) options="$(FUZZ_LONG_OPTIONS)" ;; esac; \
	  echo "== $$f ($(FUZZ_SECONDS) s) $$options"; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$name; \
	  seeds=fuzz/seeds/$$name; [ -d $$seeds ] || seeds=; \
	  if ! $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 $$options $(FUZZ_BUILD)/corpus/$$name $$seeds \
	       > $(FUZZ_BUILD)/$$name.log 2>&1; then \
	    tail -n 40 $(FUZZ_BUILD)/$$name.log; exit 1; \
	  fi; \
	  tail -n 1 $(FUZZ_BUILD)/$$name.log; \
	done

# DESTDIR works as usual for a staged install.
install:
	$(NEED) $(INSTALL_PACKAGES)
	$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=Release -DBRONA_TESTS=OFF)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the same tree, $(BUILD)/brona_VERSION_ARCH.deb, from a build of its own for
# /usr; lintian must find no error in it. apt-get install ./$(BUILD)/brona_*.deb installs it.
deb:
	$(NEED) $(DEB_PACKAGES)
	$(call configure,$(DEB_BUILD),-DCMAKE_BUILD_TYPE=Release -DBRONA_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr)
	cmake --build $(DEB_BUILD) -j $(JOBS)
	@mkdir -p $(BUILD)
	sh tools/make_deb.sh $(DEB_BUILD) $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(THREAD_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(DEB_BUILD)
