#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that it lays out what the stage holds:
# the same files in dravik/ and tessin/ (settings left by runs aside), bin/host-run, and that the
# installed host-run loads the installed add-ins (it lists their dialogs).
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
listing() { (cd "$1" && find . -type f ! -name '*.xml' ! -name '*.dat' | LC_ALL=C sort); }
status=0
for folder in dravik tessin; do
  if ! diff -u <(listing "$build/stage/$folder") <(listing "$prefix/$folder"); then
    echo "install: $folder/ differs from the stage" >&2
    status=1
  fi
done
[ -x "$prefix/bin/host-run" ] || { echo "install: no bin/host-run" >&2; exit 1; }
dialogs=$("$prefix/bin/host-run" --addin "$prefix/dravik/Dravik.so" "$prefix/dravik" \
  --addin "$prefix/tessin/Tessin.so" "$prefix/tessin" --dialogs) || true
if ! grep -q '^### IDD_BAR_CODE' <<<"$dialogs"; then
  echo "install: the installed host-run does not load the installed add-ins" >&2
  status=1
fi
exit $status
