# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared steps of the scripts that build a qtbase for another platform from Debian's own
# qt6-base source package into a cache folder: the source's version, the key, the lock, the
# fetch with Debian's patches, resuming an interrupted build, and keeping the attribution files
# of what was built. Sourced by build-qt-<name>.sh, which sets qt_cache_name and `here` (the
# top of the tree) first.
#
# The prefix is $VALMORA_CACHE/qt-<upstream version>-<name>-<key>, reused while its key holds;
# only one build of a name runs at a time (flock), a second caller waits for it and reuses it.

cache_root=${VALMORA_CACHE:-/var/cache/valmora}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
log() { echo "build-qt-$qt_cache_name: $*" >&2; }

# The version of the host's moc, uic and rcc, which the cross builds use: the source is that one.
host_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
upstream=${host_version%%+*}
upstream=${upstream#*:}

# The first 12 hex digits of the SHA-256 of standard input.
qt_cache_key() {
  sha256sum | cut -c1-12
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

# Takes the lock of this name and sets prefix and work for the key. When that prefix is
# complete, prints it and ends the calling script.
qt_cache_enter() {
  local key=$1
  prefix=$cache_root/qt-$upstream-$qt_cache_name-$key
  work=$cache_root/work-qt-$qt_cache_name-$key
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
      work=$(mktemp -d "$cache_root/attribution-qt-$qt_cache_name.XXXXXX")
      fetch_source
      keep_attribution "$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
      rm -rf "$work"
    fi
    log "reusing $prefix"
    echo "$prefix"
    exit 0
  fi
}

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

# Starts the build, or goes on with an interrupted one of the same key: that is one whose build
# folder was configured and whose prefix holds the given file (which the calling script puts
# there when how=built). Sets how (resumed, or built: empty prefix and work folders and the
# source fetched), src and started.
qt_cache_begin() {
  local marker=$1 target=$2
  started=$(date +%s)
  if [ -f "$work/build/build.ninja" ] && [ -f "$marker" ]; then
    log "resuming the build of qtbase $host_version in $work"
    how=resumed
  else
    log "building qtbase $host_version for $target into $prefix"
    how=built
    rm -rf "$prefix" "$work"
    mkdir -p "$prefix" "$work"
    fetch_source
  fi
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
  if [ -f "$src/.pc/applied-patches" ]; then
    log "Debian patches applied: $(wc -l < "$src/.pc/applied-patches")"
  fi
}

# After the install: keeps the attribution files, notes the build time with the given
# description of the compiler, removes the work folder, marks the prefix complete and prints it.
qt_cache_finish() {
  local compiler=$1
  keep_attribution "$src"
  cp "$work/build/config.summary" "$work/build/CMakeCache.txt" "$prefix/attribution/"

  local finished
  finished=$(date +%s)
  echo "qtbase $host_version, $compiler: $how in $((finished - started)) s on $jobs jobs" \
    >> "$prefix/build-time.txt"
  rm -rf "$work"
  touch "$prefix/.complete"
  log "$how in $((finished - started)) s"
  echo "$prefix"
}
