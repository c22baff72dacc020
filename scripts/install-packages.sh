#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs those of the named Debian packages that are missing, without recommends, waiting
# for another apt to finish. With all present it only checks and returns; without root it
# names what is missing and fails.
#
# Usage: install-packages.sh PACKAGE...
#        install-packages.sh --check PACKAGE     (exit 0 when it is there, installing nothing)
set -euo pipefail

# A package is there when it is installed, or when an installed package provides it (the
# nodejs of another archive provides npm, and conflicts with Debian's).
installed() {
  local provided
  # One status a line for each architecture installed (multiarch: the arm64 libraries too).
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed' && return 0
  provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
    sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed 's/^ *//; s/ .*//')
  grep -qx -- "$1" <<<"$provided"
}

if [ "${1:-}" = --check ]; then
  installed "$2"
  exit
fi

missing=()
for p in "$@"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run the make target again as root (sudo) once, or install them with apt-get." >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get=(apt-get -o DPkg::Lock::Timeout=1200)
"${apt_get[@]}" update -qq
"${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
