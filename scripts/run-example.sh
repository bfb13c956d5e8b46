#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the bundled example: Dravik in the host on
# examples/dravik (the QUILLBAR menu and one of its commands, then a symbol built from primitives
# by the test add-in symbol_demo, a weld symbol from the weld dialog, a bar code from Orsel's dialog
# and a QR Code by Tessin, placed and rendered; then the sheets of a second drawing merged onto A0
# for printing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target host-run Dravik dravik_stage symbol_demo Orsel folvir Tessin tessin_stage
stage="$build/stage"
# The rendered sheet goes to the build folder.
export EXAMPLE_OUT=${EXAMPLE_OUT:-$build}
exec "$stage/bin/host-run" --addin "$stage/dravik/Dravik.so" "$stage/dravik" \
  --addin "$stage/symbol_demo/symbol_demo.so" "$stage/dravik" \
  --addin "$stage/tessin/Tessin.so" "$stage/tessin" "$root/examples/dravik/session.lua"
