#!/usr/bin/env bash
# Configures a build folder with CMake, and only when needed: when the folder has no cache yet,
# or when the flags differ from those of its last configure. Changed flags configure it afresh
# (cmake --fresh), so that a flag dropped from the command line is dropped from the cache too.
# What is built stays, and is rebuilt only where the new flags change it.
#
# Usage: configure.sh FOLDER [CMAKE FLAG...]
set -euo pipefail

folder=$1
shift
stamp=$folder/configure-flags
flags=$(printf '%s\n' "$@")

if [ -f "$folder/CMakeCache.txt" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$flags" ]; then
  exit 0
fi
cmake --fresh -S . -B "$folder" "$@"
printf '%s\n' "$flags" >"$stamp"
