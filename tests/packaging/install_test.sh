#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the amd64 package the way a user does, into a fresh Debian 12: a minimal bookworm
# made by debootstrap from the build machine's own Debian mirror, where
# `apt-get install ./valmora_<version>_amd64.deb` has to pull in everything the program needs.
# Then the installed program runs inside it on a virtual X display, driven by e2e_xvfb.sh
# (example 1, an error box, Alt+C, the window's font and Qt's German texts); screenshots go to
# <build folder>/install-test/.
#
# The fresh system is made once and kept in VALMORA_CHROOT_CACHE (default
# /var/cache/valmora/chroot-bookworm), labelled with what made it (debootstrap's version, the
# variant, the suite, the mirror); a run works on a copy, so the cached one stays as debootstrap
# left it. Downloaded packages are kept beside it; apt checks them against the fresh indexes.
#
# Only a folder that carries the label is ever removed: one that VALMORA_CHROOT_CACHE names by
# mistake (a home folder, a chroot of someone else's) is left alone, and the run stops.
#
# Usage: install_test.sh <build folder>   (as root: debootstrap, chroot and mount need it; for
#                                         anyone else it skips with exit status 77)
set -euo pipefail

label_file=.valmora-label

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Removes a folder that this script made, known by its label file; a folder that does not
# exist is fine. Any other folder keeps everything in it: the function says so and fails.
remove_own_chroot() {
  local folder=$1
  [ -e "$folder" ] || [ -L "$folder" ] || return 0
  if [ -d "$folder" ] && [ -f "$folder/$label_file" ]; then
    rm -rf --one-file-system "$folder"
    return
  fi
  echo "not removed: $folder has no $label_file, so install_test.sh did not make it;" \
    "VALMORA_CHROOT_CACHE has to name a folder of its own" >&2
  return 1
}

# Sourced (by its test), the script only defines the functions above.
[ "${BASH_SOURCE[0]}" = "$0" ] || return 0

build_dir=$(realpath -m "$1")
here=$(dirname "$(realpath "$0")")
cache=$(realpath -m "${VALMORA_CHROOT_CACHE:-/var/cache/valmora/chroot-bookworm}")
suite=bookworm

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: debootstrap and chroot need root (sudo make test-deb)" >&2
  exit 77
fi

# The machine's own Debian repositories for the suite and its updates, as apt knows them.
repos=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' |
  grep -E " $suite(-updates|-security)?\$" | sort -u)
mirror=$(awk -v s="$suite" '$2 == s {print $1; exit}' <<<"$repos")
[ -n "$mirror" ] || fail "apt knows no repository for $suite"

label="debootstrap $(dpkg-query -W -f='${Version}' debootstrap) minbase $suite $mirror"
mkdir -p "$(dirname "$cache")"
exec 9>"$cache.lock"
flock 9
if [ "$(cat "$cache/$label_file" 2>/dev/null)" != "$label" ] ||
   ! chroot "$cache" dpkg --audit >/dev/null 2>&1; then
  echo "== making $cache: $label"
  remove_own_chroot "$cache" && remove_own_chroot "$cache.new" ||
    fail "the chroot cannot be made afresh in $cache"
  # Labelled before debootstrap starts, so that a folder it leaves half made is removed too;
  # debootstrap fills a folder that already holds files.
  mkdir "$cache.new"
  echo "$label" >"$cache.new/$label_file"
  debootstrap --variant=minbase "$suite" "$cache.new" "$mirror" >"$cache.log" 2>&1 ||
    fail "debootstrap: $(tail -n 20 "$cache.log")"
  mv "$cache.new" "$cache"
else
  echo "== reusing $cache: $label"
fi

debs=("$build_dir"/valmora_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single valmora_*_amd64.deb in $build_dir"
deb=${debs[0]}

work=$(mktemp -d /var/tmp/valmora-install-test.XXXXXX)
root=$work/root
shots=$build_dir/install-test
mounted=()
# Gives the screenshots, which root wrote, to the owner of the build folder, so that nothing
# in it stays root's (`make clean` as that user removes them). Then unmounts what this run
# mounted and removes the work folder, but only once nothing is mounted below it any more: a
# bind mount left in place would let the removal reach into the shared package cache.
# --one-file-system guards against what the check cannot see.
cleanup() {
  [ ! -d "$shots" ] || chown -R --reference="$build_dir" "$shots"
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[$i]}" 2>/dev/null ||
    umount -l "${mounted[$i]}" 2>/dev/null || true; done
  local left
  left=$(awk -v w="$work/" 'index($2, w) == 1 {print $2}' /proc/self/mounts)
  if [ -n "$left" ]; then
    echo "still mounted below $work, not removed:"$'\n'"$left" >&2
    return
  fi
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
# The copy is taken under the cache's lock, so that no other run remakes the cache meanwhile.
cp -a "$cache" "$root"
flock -u 9
mkdir -p "$cache.archives/partial"
mount --bind "$cache.archives" "$root/var/cache/apt/archives" && mounted+=("$root/var/cache/apt/archives")
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
cp /etc/resolv.conf "$root/etc/resolv.conf"
awk '{print "deb " $1 " " $2 " main"}' <<<"$repos" >"$root/etc/apt/sources.list"

cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env DEBIAN_FRONTEND=noninteractive "$@"; }
echo "== apt-get install ./$(basename "$deb")"
in_root apt-get -qq update
in_root apt-get install -y -q "./tmp/$(basename "$deb")" >"$work/install.log" 2>&1 ||
  fail "apt-get install: $(tail -n 30 "$work/install.log")"
echo "packages set up: $(grep -c '^Setting up' "$work/install.log")"
for package in valmora fonts-dejavu-extra qt6-translations-l10n; do
  in_root dpkg-query -W -f='${Status}' "$package" | grep -q 'install ok installed' ||
    fail "$package is not installed"
done
echo "ok installed with its dependencies: $(in_root dpkg-query -W -f='${Depends}' valmora)"
# What the font configuration of the fresh system gives for the window's font.
match=$(in_root fc-match 'DejaVu Sans Condensed:bold')
grep -q '^DejaVuSansCondensed-Bold.ttf: "DejaVu Sans" "Condensed Bold"' <<<"$match" ||
  fail "fc-match gives $match"
echo "ok fc-match: $match"
[ -f "$root/usr/share/man/man1/valmora.1.gz" ] || fail "no manual page"

# The installed program, started inside the fresh system on the build machine's Xvfb.
mkdir -p "$shots"
bash "$here/../ui/e2e_xvfb.sh" /usr/bin/valmora "$shots" chroot "$root"
echo "ok the installed program, screenshots in $shots"
