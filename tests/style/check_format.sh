#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Valmora developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks that C++ files are formatted as the tree's .clang-format says: every committed one, or
# the files named. Names each file that is not, with clang-format's own report, and fails.
#
# Usage: check_format.sh [FILE...]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

files=("$@")
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(git -C "$root" ls-files '*.cpp' '*.h' '*.h.in' | sed "s|^|$root/|")
fi

unformatted=0
for file in "${files[@]}"; do
  # The style is always the tree's own, wherever a named file lies.
  if ! clang-format --style="file:$root/.clang-format" --dry-run --Werror "$file" 2>/dev/null; then
    echo "not formatted: ${file#"$root"/} (clang-format -i $file)"
    unformatted=$((unformatted + 1))
  fi
done
echo "${#files[@]} files checked, $unformatted not formatted"
[ $unformatted -eq 0 ]
