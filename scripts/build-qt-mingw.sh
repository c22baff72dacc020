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
# Environment: VALMORA_CACHE (default /var/cache/valmora), JOBS (default 2).
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache_root=${VALMORA_CACHE:-/var/cache/valmora}
jobs=${JOBS:-2}
log() { echo "build-qt-mingw: $*" >&2; }

bash "$here/scripts/setup-windows.sh" build >&2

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
exec 9>"$cache_root/.qt-mingw.lock"
flock 9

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

# What the notices of a program linking this Qt are made from (tools/third_party_notices.py):
# every qt_attribution.json of the source, each licence file they name, Qt's own licence texts,
# every other LICENSE/COPYING file, and the source package's copyright file; beside them the
# configure results (config.summary, CMakeCache.txt) that tell which of them went in.
attribution_version=2
keep_attribution() {
  local src=$1 kept=$prefix/attribution/source
  rm -rf "$kept"
  mkdir -p "$kept"
  (cd "$src" && {
     find . -not -path './tests/*' \( -name qt_attribution.json -o -iname 'LICEN[CS]E*' \
       -o -iname 'COPYING*' -o -iname 'COPYRIGHT*' \) -type f -print0
     find LICENSES -type f -print0
     find . -not -path './tests/*' -name qt_attribution.json -print0 | python3 -c '
import json, os, sys
for path in sys.stdin.read().split("\0"):
    if not path:
        continue
    data = json.loads(open(path, encoding="utf-8").read(), strict=False)
    for entry in data if isinstance(data, list) else [data]:
        names = entry.get("LicenseFiles") or entry.get("LicenseFile") or []
        for name in [names] if isinstance(names, str) else names:
            named = os.path.normpath(os.path.join(os.path.dirname(path), name))
            if os.path.isfile(named):
                sys.stdout.write("./" + named + "\0")
'
   } | sort -zu | tar -c --null -T - -f -) | tar -x -C "$kept" -f -
  cp "$src/debian/copyright" "$prefix/attribution/debian-copyright"
  echo "$attribution_version" >"$prefix/attribution/.version"
}

if [ -f "$prefix/.complete" ]; then
  # A Qt kept before the attribution held every licence file gets them from its source again;
  # the configure results stay as the build left them.
  if [ "$(cat "$prefix/attribution/.version" 2>/dev/null)" != "$attribution_version" ]; then
    log "adding the licence files of the qtbase source to $prefix/attribution"
    work=$(mktemp -d "$cache_root/attribution-qt-mingw.XXXXXX")
    fetch_source
    keep_attribution "$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
    rm -rf "$work"
  fi
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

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

keep_attribution "$src"
cp "$work/build/config.summary" "$work/build/CMakeCache.txt" "$prefix/attribution/"

finished=$(date +%s)
echo "qtbase $host_version, $compiler_version: $how in $((finished - started)) s on $jobs jobs" \
  >> "$prefix/build-time.txt"
rm -rf "$work"
touch "$prefix/.complete"
log "$how in $((finished - started)) s"
echo "$prefix"
