#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite under ctest (the
# sanitizer build of fuzz/ included, as the test FuzzSanitizerBuild). JOBS sets the parallel
# jobs of the builds and of ctest (default: one per processor). Each step prints its time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "test.sh: $name took $((SECONDS - start)) s" >&2
}

step "installing the dependencies" bash "$root/scripts/install-deps.sh"
step "configuring" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
step "building" cmake --build "$build" -j"$jobs"
cd "$build"
step "testing" ctest --output-on-failure -j"$jobs" --timeout 300
echo "test.sh: all steps took $SECONDS s"
