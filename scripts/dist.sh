#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The source release: the committed tree at HEAD (no build folders, no caches, nothing
# uncommitted) as <folder>/<name>-<version>.tar.xz, every path below <name>-<version>/. The name
# (in lower case) and the version are those that project() gives in HEAD's CMakeLists.txt, read
# from there. Nothing is configured or built.
#
# One commit gives the same bytes wherever and whenever it is packed: git archive writes the
# names in the tree's sorted order, every time as the commit's, owner and group as root, and the
# modes from the tree with a fixed umask; the texts go in as committed, whatever line ends or
# attributes the packer's git is set to add. xz stores no time and no name, and compresses on
# one thread with fixed settings.
#
# Usage: dist.sh [folder]    (default: build/ in the tree)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$top/build}

fail() {
  echo "dist.sh: $*" >&2
  exit 1
}

commit=$(git -C "$top" rev-parse --verify -q 'HEAD^{commit}') ||
  fail "$top is not a git checkout with a commit"
command -v xz >/dev/null || fail "no xz (bash scripts/setup.sh dist installs it)"

# project(<Name> VERSION <version> ...) in the committed CMakeLists.txt.
project=$(git -C "$top" show "$commit:CMakeLists.txt" |
  sed -n 's/^project(\([A-Za-z0-9_]*\) VERSION \([0-9.]*\)[ )].*/\1 \2/p' | head -n 1)
read -r name version <<<"$project" || true
[ -n "${version:-}" ] || fail "no project(<name> VERSION <version> ...) in HEAD's CMakeLists.txt"
base=${name,,}-$version

mkdir -p "$out"
tarball=$out/$base.tar.xz
git -C "$top" -c tar.umask=0022 -c core.autocrlf=false -c core.eol=lf \
    -c core.attributesFile=/dev/null archive --format=tar --prefix="$base/" "$commit" |
  xz --format=xz --check=crc64 -6 --threads=1 -c >"$tarball.part"
mv "$tarball.part" "$tarball"
echo "$tarball (commit $commit)"
