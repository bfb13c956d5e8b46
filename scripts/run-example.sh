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
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target host-run Dravik dravik_stage symbol_demo Orsel Folvir \
  Curvon_64 Tessin tessin_stage
stage="$build/stage"
# The session runs on a fresh copy of the staged add-in folders: the settings it writes stay there,
# and the stage stays as built.
run="$build/example-run"
rm -rf "$run"
mkdir -p "$run"
cp -r "$stage/dravik" "$stage/tessin" "$stage/symbol_demo" "$run/"
# The rendered sheet goes to the build folder.
export EXAMPLE_OUT=${EXAMPLE_OUT:-$build}
exec "$stage/bin/host-run" --addin "$run/dravik/Dravik.so" "$run/dravik" \
  --addin "$run/symbol_demo/symbol_demo.so" "$run/dravik" \
  --addin "$run/tessin/Tessin.so" "$run/tessin" "$root/examples/dravik/session.lua"
