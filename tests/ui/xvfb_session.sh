# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Shared by the Linux end-to-end scripts, which source it: the functions of ../x11_session.sh,
# a work folder, and the clean-up of the processes started. The sourcing script may set
# valmora_pid and xvfb_pid, which the clean-up ends.

source "$(dirname "${BASH_SOURCE[0]}")/../x11_session.sh"

work=$(mktemp -d)
xvfb_pid=
valmora_pid=
cleanup() {
  [ -n "$valmora_pid" ] && kill "$valmora_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
