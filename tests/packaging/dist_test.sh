#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The source release builds by itself: scripts/dist.sh writes <name>-<version>.tar.xz; it holds
# exactly the committed files (no build folders, no caches) below <name>-<version>/, with the
# licence; unpacked into an empty folder, it configures with the tests off and builds the
# program.
#
# Usage: dist_test.sh <cmake> <source tree> <name>-<version> <scratch folder>
# Exits 77 (skipped) outside a git checkout, where there is no committed tree to pack.
set -euo pipefail

cmake=$1
source_dir=$2
base=$3
scratch=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "SKIP: $source_dir is not a git checkout"
  exit 77
fi

rm -rf "$scratch"
bash "$source_dir/scripts/dist.sh" "$scratch/dist" >/dev/null || fail "scripts/dist.sh failed"
tarball=$scratch/dist/$base.tar.xz
[ -f "$tarball" ] || fail "no $base.tar.xz: $(ls "$scratch/dist")"

# Exactly the files of HEAD, each below <name>-<version>/.
got=$(tar -tJf "$tarball" | grep -v '/$' | sort)
want=$(git -C "$source_dir" ls-tree -r --name-only HEAD | sed "s|^|$base/|" | sort)
[ "$got" = "$want" ] || fail "the tarball is not the committed tree:"$'\n'"$(diff <(echo "$want") <(echo "$got") | head -n 20)"
grep -qx "$base/LICENSE" <<<"$got" || fail "no LICENSE in the tarball"
echo "ok $(basename "$tarball"): the $(wc -l <<<"$got") committed files"

# Unpacked in an empty folder and built there, the tests off: a packager's build.
mkdir -p "$scratch/unpacked"
tar -xJf "$tarball" -C "$scratch/unpacked"
src=$scratch/unpacked/$base
[ "$(ls "$scratch/unpacked")" = "$base" ] || fail "the tarball unpacks to more than $base/"
"$cmake" -S "$src" -B "$scratch/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  >"$scratch/configure.log" 2>&1 || fail "configure: $(tail -n 30 "$scratch/configure.log")"
"$cmake" --build "$scratch/build" --parallel 2 --target valmora >"$scratch/build.log" 2>&1 ||
  fail "build: $(tail -n 30 "$scratch/build.log")"
[ -x "$scratch/build/bin/valmora" ] || fail "no program $scratch/build/bin/valmora"
echo "ok unpacked, configured with BUILD_TESTING=OFF and built: bin/valmora"
rm -rf "$scratch"
