#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the bundled example: Dravik in the host on
# examples/dravik (the QUILLBAR menu and one of its commands).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target host-run Dravik dravik_stage
stage="$build/stage"
exec "$stage/bin/host-run" --addin "$stage/dravik/Dravik.so" "$stage/dravik" "$root/examples/dravik/session.lua"
