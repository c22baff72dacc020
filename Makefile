# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Every build is a preset of CMakePresets.json (`cmake --list-presets=all`); these targets give
# them the usual names: each asks scripts/setup.sh for its package sets, then runs CMake.
FUZZ_SECONDS ?= 60

# One parallel level for every build and test run: CMake's own, or one job per processor.
JOBS ?= $(or $(CMAKE_BUILD_PARALLEL_LEVEL),$(shell nproc))
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)

MAKEFLAGS += --no-print-directory
SETUP := bash scripts/setup.sh
# Under sudo only the set-up runs as root; CMake and the tests run as the user who called
# sudo, so that no build folder is left to root.
ifneq ($(filter-out 0,$(SUDO_UID)),)
AS_USER := setpriv --reuid=$(SUDO_UID) --regid=$(SUDO_GID) --init-groups \
  env HOME=$(shell getent passwd $(SUDO_UID) | cut -d: -f6) USER=$(SUDO_USER) LOGNAME=$(SUDO_USER)
endif
CMAKE := $(AS_USER) cmake

.PHONY: all setup build run test test-asan fuzz bench bench-wasm install package dist clean windows \
  test-windows test-cross arm64 test-arm64 package-arm64 test-deb web run-web test-web bench-web \
  qt-mingw qt-wasm

all: build

# The packages of one named set (scripts/setup.sh): make setup (run), make setup-test, …
setup: setup-run
setup-%:
	@$(SETUP) $*

# The program alone (build/): a packager's build, with none of the tests' packages.
build:
	@$(SETUP) run
	$(CMAKE) --workflow --preset release

run: build
	$(AS_USER) ./build/bin/valmora

# Every test in build-tests/, then the same tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/.
test:
	@$(SETUP) test
	$(CMAKE) --workflow --preset test
	$(CMAKE) --workflow --preset sanitize

test-asan:
	@$(SETUP) test
	$(CMAKE) --workflow --preset sanitize

# Each libFuzzer target for FUZZ_SECONDS, starting from its committed seeds; new inputs go to
# build-fuzz/corpus, a failing input to build-fuzz/artifacts. Stops at the first failure.
fuzz:
	@$(SETUP) test
	FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE) --workflow --preset fuzz

# Google Benchmark and the start-up comparison under Xvfb (build-bench/); the last line printed
# is the one-line summary of the ratios.
bench:
	@$(SETUP) test
	$(CMAKE) --workflow --preset bench
	$(AS_USER) python3 bench/run_bench.py --build build-bench

# The program, its desktop entry, icons and metainfo under CMAKE_INSTALL_PREFIX (as configured,
# /usr/local by default, or given here: make install CMAKE_INSTALL_PREFIX=/usr), below DESTDIR
# when that is set: make install DESTDIR=/tmp/root.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build $(if $(CMAKE_INSTALL_PREFIX),--prefix "$(CMAKE_INSTALL_PREFIX)")

# The Debian package build/valmora_<version>_<arch>.deb, installing to /usr.
package:
	@$(SETUP) package
	$(CMAKE) --workflow --preset package

# The source release build/valmora-<version>.tar.xz: the committed tree (HEAD), nothing else,
# the same bytes for the same commit; nothing is configured or built (scripts/dist.sh).
dist:
	@$(SETUP) dist
	$(AS_USER) bash scripts/dist.sh

# The Qt of the Windows program, built by scripts/build-qt-mingw.sh from Debian's qt6-base
# source once and kept in /var/cache/valmora, where the windows preset finds it.
qt-mingw:
	@$(SETUP) windows
	@VALMORA_SETUP_CHECKED=1 bash scripts/build-qt-mingw.sh >/dev/null

# The Windows program build-windows/bin/valmora.exe, its portable zip and its installer,
# cross-built with MinGW-w64 against that Qt.
windows: qt-mingw
	$(CMAKE) --workflow --preset windows

# The installer and the installed program under Wine on Xvfb, as a user would use them, and the
# window's layout measured by the Windows font engine (the tests labelled wine).
test-windows: qt-mingw
	@$(SETUP) wine
	$(CMAKE) --workflow --preset test-windows

# The calculation's tests and the driver on every vector file, for each platform that has a
# cross-<platform> preset (x86-64, i386, aarch64, armhf, s390x, ppc64el, Windows x86-64 under
# Wine …), in build-cross/; PLATFORMS="aarch64-linux-gnu …" runs some of them.
test-cross:
	@$(SETUP) cross test
	$(AS_USER) bash scripts/test-cross.sh $(PLATFORMS)

# The whole program for Linux arm64 through Debian multiarch, in build-arm64/.
arm64:
	@$(SETUP) arm64
	$(CMAKE) --preset arm64
	$(CMAKE) --build --preset arm64

# Its tests under qemu-user: the calculation, the windows offscreen, the real program on Xvfb
# (screenshots in build-arm64/) and the package.
test-arm64:
	@$(SETUP) arm64
	$(CMAKE) --workflow --preset arm64

# build-arm64/valmora_<version>_arm64.deb
package-arm64:
	@$(SETUP) arm64
	$(CMAKE) --workflow --preset package-arm64

# The amd64 package installed with apt into a fresh Debian 12 and started on Xvfb (the test
# labelled deb): as root, which debootstrap and chroot need, leaving CTest's own records in
# build/ to the user who called sudo.
test-deb: package
	@$(SETUP) deb
	ctest --preset deb
	$(if $(AS_USER),chown -R $(SUDO_UID):$(SUDO_GID) build/Testing)

# The Qt for WebAssembly, built by scripts/build-qt-wasm.sh from Debian's qt6-base source once
# and kept in /var/cache/valmora, where the web preset finds it.
qt-wasm:
	@$(SETUP) web
	@VALMORA_SETUP_CHECKED=1 bash scripts/build-qt-wasm.sh >/dev/null

# The program in the browser: the site in build-web/site/, for any static web host.
web: qt-wasm
	$(CMAKE) --workflow --preset web

# Serves the site on 127.0.0.1 only and prints its address.
run-web: web
	$(AS_USER) /usr/bin/python3 web/serve.py build-web/site

# The page in headless Chromium, typed at as a visitor would (the tests labelled web;
# screenshots in build-web/).
test-web: qt-wasm
	$(CMAKE) --workflow --preset test-web

# The site's download (raw and gzip) and its start-up in headless Chromium against the
# desktop program's (build/bin/valmora under Xvfb).
bench-web: web build
	@$(SETUP) test
	$(AS_USER) /usr/bin/python3 bench/web_figures.py build-web build

# The calculation under node against the native build, in one run (build-bench-wasm/); the last
# line printed is the ratios.
bench-wasm:
	@$(SETUP) cross
	$(AS_USER) bash bench/wasm_bench.sh

# Every build folder that these targets make.
clean:
	rm -rf build build-tests build-asan build-fuzz build-bench build-windows build-arm64 build-cross \
	  build-web build-bench-wasm
