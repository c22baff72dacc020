# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# What the scripts that build a qtbase for another platform share: the source's version, the
# key, the lock, the source (fetched from Debian once for every build), resuming an interrupted
# build, the configure, build and install, and keeping the attribution files of what was built.
# Sourced by build-qt-<name>.sh, which sets qt_cache_name and `here` (the top of the tree) first,
# then its options, and calls qt_cache_main.
#
# The prefix is $VALMORA_CACHE/qt-<upstream version>-<name>-<key>, reused while its key holds;
# only one build of a name runs at a time (flock), a second caller waits for it and reuses it.

cache_root=${VALMORA_CACHE:-/var/cache/valmora}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
log() { echo "build-qt-$qt_cache_name: $*" >&2; }

# The version of the host's moc, uic and rcc, which the cross builds use: the source is that one.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null) || {
  log "qt6-base-dev-tools is not installed: run make qt-$qt_cache_name"
  exit 1
}
upstream=${host_version%%+*}
upstream=${upstream#*:}

# Debian's source with its patches applied, unpacked once and shared by every build: each build
# works on a copy of hard links, so that the changes of one (its patches, a file it rewrites)
# never reach the other. Writers replace a file rather than write into it (patch, sed -i, cp).
source_dir=$cache_root/src-qt6-base-$host_version

# What the calling script sets before qt_cache_main:
#   qt_target        the target triple, for the log
#   qt_options       the configure options (an array)
#   qt_toolchain     the toolchain file in the tree, kept in the prefix as qt_toolchain_name
#   qt_compiler      one line that names the compiler and its version
#   qt_key_extra     anything else the result depends on (optional)
# and may define the functions qt_prepare_prefix (a new prefix, before configuring),
# qt_prepare_source (the build's own copy of the source, before its patches) and
# qt_prepare_build (the environment of the configure and build, also when resuming).
qt_key_extra=

# The patches of one build, applied in name order to its copy of the source:
# scripts/qt-patches/<name>/*.patch, each saying in its first line what it mends.
qt_patches() {
  find "$here/scripts/qt-patches/$qt_cache_name" -maxdepth 1 -name '*.patch' 2>/dev/null | sort
}

# The first 12 hex digits of the SHA-256 of everything the build depends on.
qt_cache_key() {
  {
    echo "$host_version"
    echo "$qt_compiler"
    cat "$qt_toolchain"
    printf '%s\n' "${qt_options[@]}"
    echo "$qt_key_extra"
    local patch
    for patch in $(qt_patches); do
      basename "$patch"
      cat "$patch"
    done
  } | sha256sum | cut -c1-12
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

# Unpacks the source into $source_dir unless it is there, from the archive and suite that the
# installed qt6-base-dev-tools came from, with a deb-src entry for it added where the system
# lists none. One caller at a time; the others wait and reuse it.
fetch_source() {
  mkdir -p "$cache_root"
  [ -e "$cache_root/.qt-source.lock" ] || : >"$cache_root/.qt-source.lock"
  (
    exec 8<"$cache_root/.qt-source.lock"
    flock 8
    [ -f "$source_dir/.complete" ] && exit 0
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
    log "fetching the qt6-base $host_version source into $source_dir"
    local download
    download=$(mktemp -d "$cache_root/download-qt6-base.XXXXXX")
    # dpkg-source, which apt-get source calls, applies the Debian patches (format 3.0 quilt).
    (cd "$download" && apt-get source -qq "qt6-base=$host_version") >&2
    rm -rf "$source_dir"
    mv "$(find "$download" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)" "$source_dir"
    rm -rf "$download"
    log "Debian patches applied: $(wc -l < "$source_dir/.pc/applied-patches")"
    touch "$source_dir/.complete"
  )
}

# Takes the lock of this name. When the prefix is complete, prints it and ends the calling script.
qt_cache_enter() {
  mkdir -p "$cache_root"
  # Opened for reading, so that a user who only reuses the Qt that root built can take the lock.
  [ -e "$cache_root/.qt-$qt_cache_name.lock" ] || : >"$cache_root/.qt-$qt_cache_name.lock"
  exec 9<"$cache_root/.qt-$qt_cache_name.lock"
  flock 9
  if [ -f "$prefix/.complete" ]; then
    # A Qt kept before the attribution held every licence file gets them from its source
    # again; the configure results stay as the build left them.
    if [ "$(cat "$prefix/attribution/.version" 2>/dev/null)" != "$attribution_version" ]; then
      log "adding the licence files of the qtbase source to $prefix/attribution"
      fetch_source
      keep_attribution "$source_dir"
    fi
    log "reusing $prefix"
    echo "$prefix"
    exit 0
  fi
}

# Starts the build, or goes on with an interrupted one of the same key: that is one whose build
# folder was configured and whose prefix holds its toolchain file (copied there last when the
# build starts afresh). Sets how (resumed, or built), src and started.
qt_cache_begin() {
  started=$(date +%s)
  src=$work/src
  if [ -f "$work/build/build.ninja" ] && [ -f "$prefix/$qt_toolchain_name" ]; then
    log "resuming the build of qtbase $host_version in $work"
    how=resumed
    return
  fi
  log "building qtbase $host_version for $qt_target into $prefix"
  how=built
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  fetch_source
  cp -al "$source_dir" "$src"
  if declare -F qt_prepare_source >/dev/null; then qt_prepare_source; fi
  local patch
  for patch in $(qt_patches); do
    log "applying $(basename "$patch"): $(head -n1 "$patch")"
    patch -d "$src" -p1 --forward --batch --quiet <"$patch" >&2
  done
  if declare -F qt_prepare_prefix >/dev/null; then qt_prepare_prefix; fi
  cp "$qt_toolchain" "$prefix/$qt_toolchain_name"
}

# Configures with the host's moc, uic and rcc, builds and installs.
qt_cache_build() {
  if declare -F qt_prepare_build >/dev/null; then qt_prepare_build; fi
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/$qt_toolchain_name" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
    "${qt_options[@]}" >&2
  cmake --build "$work/build" --parallel "$jobs" >&2
  cmake --install "$work/build" >&2
}

# After the install: keeps the attribution files, notes the build time, removes the work
# folder, marks the prefix complete and prints it.
qt_cache_finish() {
  keep_attribution "$src"
  cp "$work/build/config.summary" "$work/build/CMakeCache.txt" "$prefix/attribution/"

  local finished
  finished=$(date +%s)
  echo "qtbase $host_version, $qt_compiler: $how in $((finished - started)) s on $jobs jobs" \
    >> "$prefix/build-time.txt"
  rm -rf "$work"
  touch "$prefix/.complete"
  log "$how in $((finished - started)) s"
  echo "$prefix"
}

# The calling script's body. Without arguments: prints the prefix of the Qt for the current key,
# building it first where it is missing. With --find: prints it only where it is complete, and
# otherwise fails with one line that names the command that builds it; it installs and builds
# nothing, so a configure step (an IDE opening a preset) may call it.
qt_cache_main() {
  local key
  key=$(qt_cache_key)
  prefix=$cache_root/qt-$upstream-$qt_cache_name-$key
  work=$cache_root/work-qt-$qt_cache_name-$key
  if [ "${1:-}" = --find ]; then
    if [ -f "$prefix/.complete" ]; then
      echo "$prefix"
      exit 0
    fi
    echo "No Qt for $qt_target with this configuration in $cache_root: build it with 'make qt-$qt_cache_name'" >&2
    exit 1
  fi
  qt_cache_enter
  qt_cache_begin
  qt_cache_build
  qt_cache_finish
}
