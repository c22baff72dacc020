#!/usr/bin/env bash
# Installs what the builds for other processors and Windows need, when any of it is missing:
#   setup-cross.sh cross   cross compilers for each processor and MinGW-w64, qemu-user-static,
#                          Wine and Debian's googletest sources (make test-cross)
#   setup-cross.sh arm64   the arm64 libraries of the whole program through Debian multiarch,
#                          beside the build machine's own (make test-arm64, make package-arm64)
#   setup-cross.sh wasm    Debian's emscripten and node, and what the WebAssembly Qt's build
#                          from Debian's qt6-base source needs (scripts/build-qt-wasm.sh)
#   setup-cross.sh deb     debootstrap, for the installation test in a fresh Debian (make test-deb)
# Safe to run again: with everything present it only checks and returns.
set -euo pipefail
here=$(dirname "$0")

# Installs the missing ones of the given packages (name:arch for a foreign architecture).
install_missing() {
  bash "$here/install-packages.sh" "$@"
}

case ${1:-} in
  cross)
    install_missing googletest qemu-user-static wine wine64 \
      g++-i686-linux-gnu g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-s390x-linux-gnu \
      g++-powerpc64le-linux-gnu g++-mingw-w64-x86-64-posix emscripten nodejs
    ;;
  wasm)
    install_missing emscripten nodejs cmake ninja-build perl python3 dpkg-dev \
      qt6-base-dev-tools qt6-base-dev
    ;;
  arm64)
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
      [ "$(id -u)" -eq 0 ] || { echo "setup-cross: run it once as root" >&2; exit 1; }
      dpkg --add-architecture arm64
      DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=1200 update -qq
    fi
    install_missing g++-aarch64-linux-gnu qemu-user-static \
      qt6-base-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64
    # The arm64 libraries bring the build machine's to the same point release, which
    # reinstalls the locales and keeps only those /etc/locale.gen lists.
    bash "$here/setup.sh" test
    ;;
  deb)
    install_missing debootstrap xvfb xauth imagemagick
    ;;
  *)
    echo "usage: $0 cross|arm64|wasm|deb" >&2
    exit 2
    ;;
esac
