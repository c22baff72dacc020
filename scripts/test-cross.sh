#!/usr/bin/env bash
# Builds the calculation, its tests and the driver (the window left out) for each platform and
# runs them with ctest: natively on x86-64, under qemu-user for the other processors, under
# Wine for Windows and under node for WebAssembly, through the toolchain files in
# cmake/toolchains. GoogleTest is built from Debian's source for each target. Every platform is
# tried; a summary with the time each took comes last, and the exit code is 1 when any failed.
#
# Usage: test-cross.sh [platform...]    (default: all of them; build folders under build-cross/)
set -uo pipefail
cd "$(dirname "$0")/.."

all=(x86_64-linux-gnu i686-linux-gnu aarch64-linux-gnu arm-linux-gnueabihf s390x-linux-gnu
     powerpc64le-linux-gnu x86_64-w64-mingw32 wasm32-emscripten)
[ $# -gt 0 ] && platforms=("$@") || platforms=("${all[@]}")
root=${VALMORA_CROSS_BUILD:-build-cross}
jobs=${JOBS:-2}
mkdir -p "$root"

summary=()
failed=0
for platform in "${platforms[@]}"; do
  build=$root/$platform
  log=$root/$platform.log
  args=(-DCMAKE_BUILD_TYPE=Release -DVALMORA_BUILD_UI=OFF)
  if [ "$platform" != x86_64-linux-gnu ]; then
    args+=(-DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/$platform.cmake"
           -DVALMORA_GTEST_SOURCE=/usr/src/googletest)
  fi
  echo "== $platform (log: $log)"
  start=$SECONDS
  result=ok
  {
    cmake -S . -B "$build" "${args[@]}" && cmake --build "$build" -j "$jobs"
  } >"$log" 2>&1 || result="build failed"
  built=$SECONDS
  # Wine makes its prefix on first use, in more time than GoogleTest's discovery of the tests
  # waits for: it is made before the tests start.
  if [ "$result" = ok ] && [ "$platform" = x86_64-w64-mingw32 ]; then
    cmake/toolchains/wine-run.sh "$PWD/$build/wine" cmd /c ver >>"$log" 2>&1 || result="no Wine"
    # One wineserver for the whole run: one that ends between two tests makes the next fail.
    WINEPREFIX="$PWD/$build/wine" wineserver -p
  fi
  if [ "$result" = ok ]; then
    (cd "$build" && ctest --output-on-failure -j "$jobs") >>"$log" 2>&1 || result="tests failed"
  fi
  [ "$platform" = x86_64-w64-mingw32 ] && WINEPREFIX="$PWD/$build/wine" wineserver -k 2>/dev/null
  line=$(printf '%-24s %-13s build %4d s, tests %4d s' "$platform" "$result" \
    $((built - start)) $((SECONDS - built)))
  tests=$(grep -E '^[0-9]+% tests passed' "$log" | tail -n 1)
  summary+=("$line${tests:+, $tests}")
  echo "${summary[-1]}"
  if [ "$result" != ok ]; then
    failed=1
    tail -n 40 "$log"
  fi
done

echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
