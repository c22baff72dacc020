#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# scripts/dist.sh packs one commit into the same bytes twice: the second run comes a second
# later, from another folder, under another umask, time zone and locale, with a git set up to
# write other modes, CRLF line ends and attributes of its own. The release is named as CMake
# names the project, and every entry carries the commit's time.
#
# Usage: dist_reproducible_test.sh <source tree> <name>-<version> <scratch folder>
# Exits 77 (skipped) outside a git checkout, where there is no committed tree to pack.
set -euo pipefail

source_dir=$1
base=$2
scratch=$3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  echo "SKIP: $source_dir is not a git checkout"
  exit 77
fi

rm -rf "$scratch"
mkdir -p "$scratch/elsewhere"
bash "$source_dir/scripts/dist.sh" "$scratch/first" >/dev/null
tarball=$scratch/first/$base.tar.xz
[ -f "$tarball" ] || fail "no $base.tar.xz: $(ls "$scratch/first")"

sleep 1
printf '* text eol=crlf\n' >"$scratch/attributes"
(
  cd "$scratch/elsewhere"
  umask 077
  export TZ=Pacific/Kiritimati LC_ALL=C.UTF-8
  export GIT_CONFIG_COUNT=3
  export GIT_CONFIG_KEY_0=tar.umask GIT_CONFIG_VALUE_0=0077
  export GIT_CONFIG_KEY_1=core.autocrlf GIT_CONFIG_VALUE_1=true
  export GIT_CONFIG_KEY_2=core.attributesFile GIT_CONFIG_VALUE_2="$scratch/attributes"
  bash "$source_dir/scripts/dist.sh" "$scratch/second" >/dev/null
)
cmp "$tarball" "$scratch/second/$base.tar.xz" || fail "two runs on one commit differ"
echo "ok two runs, the second at another time and under other settings: the same bytes"

commit_time=$(TZ=UTC date -d "@$(git -C "$source_dir" log -1 --format=%ct HEAD)" '+%Y-%m-%d %H:%M:%S')
times=$(TZ=UTC tar --full-time -tvJf "$tarball" | awk '{print $4 " " $5}' | sort -u)
[ "$times" = "$commit_time" ] || fail "entry times other than the commit's ($commit_time): $times"
echo "ok every entry dated $commit_time UTC, the commit's time"
rm -rf "$scratch"
