#!/usr/bin/env bash
# Builds the Qt 6 that the Windows program links: qtbase from Debian's own qt6-base source
# package (the version of the host's moc, uic and rcc, which the cross build uses), with its
# Debian patches, cross-compiled by MinGW-w64 as static libraries holding only what the program
# needs. The result is installed into a cache folder keyed by the source version, the compiler
# version, the toolchain file and the configure options, and reused while that key holds.
#
# Prints the cache folder on standard output (everything else goes to standard error); the
# program configures with <folder>/lib/cmake/Qt6/qt.toolchain.cmake. Qt's toolchain file loads
# the MinGW toolchain file by absolute path and the static installation is not relocatable, so
# both live in the cache folder and are never moved.
#
# Environment: VALMORA_CACHE (default /var/cache/valmora), CMAKE_BUILD_PARALLEL_LEVEL (default:
# one job per processor); VALMORA_SETUP_CHECKED=1 when the caller has run scripts/setup.sh
# windows already.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache_root=${VALMORA_CACHE:-/var/cache/valmora}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
log() { echo "build-qt-mingw: $*" >&2; }

[ -n "${VALMORA_SETUP_CHECKED:-}" ] || bash "$here/scripts/setup.sh" windows >&2

host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
upstream=${host_version%%+*}
upstream=${upstream#*:}
compiler_version=$(x86_64-w64-mingw32-g++-posix --version | head -n1)
toolchain_src=$here/cmake/toolchains/mingw-w64-posix.cmake

# Only Core, Gui, Widgets, the Windows platform plugin and the Windows styles. Debian's +dfsg
# source lacks the wintab headers (hence no tablet events); the Windows platform plugin needs
# Direct2D's font database, so only the Direct2D 1.1 paint engine is left out.
qt_options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF -DFEATURE_testlib=OFF -DFEATURE_zstd=OFF -DFEATURE_freetype=OFF
  -DFEATURE_fontconfig=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_icu=OFF
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_direct2d1_1=OFF
)

key=$({
  echo "$host_version"
  echo "$compiler_version"
  cat "$toolchain_src"
  printf '%s\n' "${qt_options[@]}"
} | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$upstream-mingw-$key

mkdir -p "$cache_root"
# Opened for reading, so that a user who only reuses the Qt that root built can take the lock.
[ -e "$cache_root/.qt-mingw.lock" ] || : >"$cache_root/.qt-mingw.lock"
exec 9<"$cache_root/.qt-mingw.lock"
flock 9

if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

# Fetches the source into $work from the archive and suite that the installed
# qt6-base-dev-tools came from, with a deb-src entry for it added where the system lists none.
fetch_source() {
  if ! apt-cache showsrc "qt6-base=$host_version" 2>/dev/null | grep -q '^Package: qt6-base'; then
    origin=$(apt-cache policy qt6-base-dev-tools |
             awk -v v="$host_version" '$1 == "***" && $2 == v {f = 1; next}
                                      f && $2 ~ /^https?:/ {print $2, $3; exit}')
    [ -n "$origin" ] || { log "cannot tell which archive qt6-base-dev-tools came from"; exit 1; }
    uri=${origin%% *}
    suite_component=${origin#* }
    python3 "$here/scripts/add_deb_src.py" "$uri" "${suite_component%%/*}" "${suite_component#*/}"
    apt-get -o DPkg::Lock::Timeout=1200 update -qq
  fi

  # dpkg-source, which apt-get source calls, applies the Debian patches (format 3.0 quilt).
  (cd "$work" && apt-get source -qq "qt6-base=$host_version") >&2
}

# An interrupted build of the same key goes on where it stopped.
work=$cache_root/work-qt-mingw-$key
started=$(date +%s)
if [ -f "$work/build/build.ninja" ] && [ -f "$prefix/toolchain-mingw64.cmake" ]; then
  log "resuming the build of qtbase $host_version in $work"
  how=resumed
else
  log "building qtbase $host_version for x86_64-w64-mingw32 into $prefix"
  how=built
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  cp "$toolchain_src" "$prefix/toolchain-mingw64.cmake"
  fetch_source
fi
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[ -f "$src/.pc/applied-patches" ] && log "Debian patches applied: $(wc -l < "$src/.pc/applied-patches")"

cmake -S "$src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$prefix/toolchain-mingw64.cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr \
  -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
  "${qt_options[@]}" >&2
cmake --build "$work/build" --parallel "$jobs" >&2
cmake --install "$work/build" >&2

# What the notices of a program linking this Qt are made from: every qt_attribution.json of the
# source that was built with the licence files beside them, and the configure results that tell
# which of them went in.
mkdir -p "$prefix/attribution/source"
(cd "$src" && find . -not -path './tests/*' \( -name qt_attribution.json -o -iname 'LICENSE*' \
   -o -iname 'COPYING*' -o -iname 'COPYRIGHT*' \) -type f -print0 | tar -c --null -T - -f -) |
  tar -x -C "$prefix/attribution/source" -f -
cp "$work/build/config.summary" "$work/build/CMakeCache.txt" "$prefix/attribution/"
cp "$src/debian/copyright" "$prefix/attribution/debian-copyright"

finished=$(date +%s)
echo "qtbase $host_version, $compiler_version: $how in $((finished - started)) s on $jobs jobs" \
  >> "$prefix/build-time.txt"
rm -rf "$work"
touch "$prefix/.complete"
log "$how in $((finished - started)) s"
echo "$prefix"
