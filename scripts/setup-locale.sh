#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes sure the German locale de_DE.UTF-8, which the end-to-end tests run under, is listed in
# /etc/locale.gen and generated. Listing it there keeps it when the locales package is
# reinstalled or upgraded, which generates only what that file lists. With --check it only
# tells by its exit status whether the locale is there.
set -euo pipefail

listed() { grep -qE '^de_DE\.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; }
generated() { locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; }
listed && generated && exit 0
[ "${1:-}" = --check ] && exit 1

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: the locale de_DE.UTF-8 is missing; run 'sudo make setup-test' once." >&2
  exit 1
fi
bash "$(dirname "$0")/install-packages.sh" locales
if ! listed; then
  if grep -qE '^#\s*de_DE\.UTF-8 UTF-8' /etc/locale.gen; then
    sed -i -E 's/^#\s*(de_DE\.UTF-8 UTF-8)/\1/' /etc/locale.gen
  else
    echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen
  fi
fi
echo "setup: generating the locale de_DE.UTF-8"
locale-gen
