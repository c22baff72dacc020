#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# install_test.sh removes only the chroot folders it made itself: a folder or a file that
# VALMORA_CHROOT_CACHE names by mistake keeps what it holds, and the script says why it stops.
# Its guard runs alone here, without root and without debootstrap.
#
# Usage: chroot_guard_test.sh <scratch folder>
set -euo pipefail

source "$(dirname "$(realpath "$0")")/install_test.sh"

scratch=$1
rm -rf "$scratch"
mkdir -p "$scratch"

# Someone else's folder, holding one file of theirs, and a plain file where a folder is named.
mkdir "$scratch/home"
echo "keep me" >"$scratch/home/notes.txt"
echo "keep me" >"$scratch/a-file"
for foreign in "$scratch/home" "$scratch/a-file"; do
  if message=$(remove_own_chroot "$foreign" 2>&1); then
    fail "$foreign: reported as removed"
  fi
  grep -q "^not removed: $foreign has no .valmora-label" <<<"$message" ||
    fail "$foreign: the message is '$message'"
  echo "ok $foreign left alone: $message"
done
[ "$(cat "$scratch/home/notes.txt")" = "keep me" ] || fail "the file in the folder is gone"
[ "$(cat "$scratch/a-file")" = "keep me" ] || fail "the file is gone"

# A chroot of this script's, known by its label, goes with everything in it.
mkdir -p "$scratch/chroot/etc"
echo "debootstrap 1.0.128+nmu2+deb12u1 minbase bookworm http://deb.debian.org/debian" \
  >"$scratch/chroot/.valmora-label"
echo "bookworm" >"$scratch/chroot/etc/debian_version"
remove_own_chroot "$scratch/chroot" || fail "the labelled chroot is not removed"
[ ! -e "$scratch/chroot" ] || fail "the labelled chroot is still there"
echo "ok the labelled chroot removed"

# Nothing there: nothing to do, and no failure.
remove_own_chroot "$scratch/absent" || fail "a missing folder counts as a failure"
echo "ok nothing to remove where there is no folder"
