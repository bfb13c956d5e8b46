#!/usr/bin/env bash
# Writes docs/dialogs.md: every dialog of Dravik, Tessin and the configuration library, read from the
# built add-ins by `host-run --dialogs`. With --check it writes nothing and fails when the file differs
# (the tests run it so). BUILD_DIR names the build folder (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
stage="$build/stage"
made=$(mktemp)
trap 'rm -f "$made"' EXIT
{
  echo "# Dialogs"
  echo
  echo "Every dialog a session script can drive (docs/scripting.md), with its controls' names, ids, kinds and"
  echo "texts. Made from the built add-ins by scripts/dialog-reference.sh; do not edit by hand."
  echo
  "$stage/bin/host-run" --addin "$stage/dravik/Dravik.so" "$stage/dravik" \
    --addin "$stage/tessin/Tessin.so" "$stage/tessin" --dialogs
} >"$made"
if [ "${1:-}" = "--check" ]; then
  diff -u "$root/docs/dialogs.md" "$made" || { echo "docs/dialogs.md is out of date: run scripts/dialog-reference.sh" >&2; exit 1; }
else
  cp "$made" "$root/docs/dialogs.md"
fi
