#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs the whole test suite under ctest (the
# sanitizer build of fuzz/ included, as the test FuzzSanitizerBuild). JOBS sets the parallel
# jobs of the builds and of ctest (default: one per processor).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build}
jobs=${JOBS:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
cd "$build"
ctest --output-on-failure -j"$jobs" --timeout 300
