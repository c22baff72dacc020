# Everything goes through CMake; these targets only give it the usual names.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
BENCH_BUILD ?= build-bench
WINDOWS_BUILD ?= build-windows
ARM64_BUILD ?= build-arm64
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := fuzz_parse_whole fuzz_parse_real fuzz_format_real fuzz_stage fuzz_soft_vs_x87 \
  fuzz_soft_vs_x87_portable

# The sanitizer builds keep the assertions (optimised, with debug information, no NDEBUG).
ASSERTIONS_ON := -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g"

# Any sanitizer report ends the run with a failure. Leaks that belong to the system libraries
# the window tests load are suppressed by name in scripts/lsan.supp, nothing else.
SANITIZER_ENV := \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0

CONFIGURE := bash scripts/configure.sh
JOBS := $(shell nproc)

.PHONY: all setup setup-test build test test-asan fuzz bench run install package dist clean \
  windows test-windows test-cross arm64 test-arm64 package-arm64 test-deb

all: build

# The Debian packages that building and running need; setup-test adds those of the tests.
setup:
	@bash scripts/setup.sh run

setup-test:
	@bash scripts/setup.sh test

# The program alone: a build without the tests needs none of their packages. A folder that
# `make test` configured keeps its tests (and is not configured again for them being on).
TESTING_IN_BUILD = $(or $(shell sed -n 's/^BUILD_TESTING:BOOL=//p' $(BUILD)/CMakeCache.txt 2>/dev/null),OFF)

build: setup
	$(CONFIGURE) $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(TESTING_IN_BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target valmora

test: setup-test
	$(CONFIGURE) $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan

# The same tests, every target built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup-test
	$(CONFIGURE) $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(ASSERTIONS_ON) -DVALMORA_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# Each libFuzzer target for FUZZ_SECONDS, starting from its committed seeds; new inputs go to
# $(FUZZ_BUILD)/corpus, a failing input to $(FUZZ_BUILD)/artifacts. Stops at the first failure.
fuzz: setup-test
	$(CONFIGURE) $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(ASSERTIONS_ON) -DCMAKE_CXX_COMPILER=clang++ \
	  -DVALMORA_FUZZ=ON -DVALMORA_BUILD_UI=OFF $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for t in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/artifacts; \
	  echo "fuzz: $$t for $(FUZZ_SECONDS) s"; \
	  $(SANITIZER_ENV) $(FUZZ_BUILD)/bin/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/$$t- \
	    $$(test -f tests/fuzz/$$t.dict && echo -dict=tests/fuzz/$$t.dict) \
	    $(FUZZ_BUILD)/corpus/$$t tests/fuzz/corpus/$$t; \
	done

# Google Benchmark and the start-up comparison under Xvfb, in a Release build of its own; the
# last line printed is the one-line summary of the ratios.
bench: setup-test
	$(CONFIGURE) $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DVALMORA_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	python3 bench/run_bench.py --build $(BENCH_BUILD)

run: build
	./$(BUILD)/bin/valmora

# The program, its desktop entry, icons and metainfo under CMAKE_INSTALL_PREFIX (as configured,
# /usr/local by default, or given here: make install CMAKE_INSTALL_PREFIX=/usr), below DESTDIR
# when that is set: make install DESTDIR=/tmp/root.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) $(if $(CMAKE_INSTALL_PREFIX),--prefix "$(CMAKE_INSTALL_PREFIX)")

# The Debian package $(BUILD)/valmora_<version>_<arch>.deb, installing to /usr.
package: build
	cmake --build $(BUILD) --target package

# The source release $(BUILD)/valmora-<version>.tar.xz: the committed tree (HEAD), nothing else.
dist: setup
	$(CONFIGURE) $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(TESTING_IN_BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target dist

# The Windows program $(WINDOWS_BUILD)/bin/valmora.exe, the portable
# $(WINDOWS_BUILD)/Valmora-<version>-win64.zip and the installer Valmora-<version>-setup.exe,
# cross-built with MinGW-w64 against a Qt built from Debian's qt6-base source once and kept in
# /var/cache/valmora.
windows:
	@bash scripts/setup-windows.sh build
	bash scripts/build-windows.sh $(WINDOWS_BUILD)

# The installer and the installed program under Wine on Xvfb, as a user would use them, and the
# window's layout measured by the Windows font engine.
test-windows: windows
	@bash scripts/setup-windows.sh
	@bash scripts/setup-locale.sh
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_layout_check
	bash tests/windows/e2e_wine.sh $(WINDOWS_BUILD)

# The calculation's tests and the driver on every vector file, built for x86-64, i386, aarch64,
# armhf, s390x, ppc64el and Windows x86-64 and run under qemu-user and Wine (build-cross/).
test-cross: setup-test
	@bash scripts/setup-cross.sh cross
	bash scripts/test-cross.sh

# The whole program for Linux arm64 through Debian multiarch, in $(ARM64_BUILD).
arm64: setup-test
	@bash scripts/setup-cross.sh arm64
	$(CONFIGURE) $(ARM64_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/toolchains/aarch64-linux-gnu-multiarch.cmake $(CMAKE_FLAGS)
	cmake --build $(ARM64_BUILD) -j $(JOBS)

# Its tests under qemu-user: the calculation, the windows offscreen, the real program on Xvfb
# (screenshots in $(ARM64_BUILD)/) and the package.
test-arm64: arm64
	cd $(ARM64_BUILD) && ctest --output-on-failure -j $(JOBS)

# $(ARM64_BUILD)/valmora_<version>_arm64.deb
package-arm64: arm64
	cmake --build $(ARM64_BUILD) --target package

# The amd64 package installed with apt into a fresh Debian 12 and started on Xvfb.
test-deb: package
	@bash scripts/setup-cross.sh deb
	bash tests/packaging/install_test.sh $(BUILD)

# Every build folder that these targets make.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD) $(WINDOWS_BUILD) $(ARM64_BUILD) \
	  build-cross
