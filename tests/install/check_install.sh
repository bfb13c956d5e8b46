#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that it lays out what the build stages: the
# same files in dravik/ and tessin/ as the stage (settings left by runs aside), none of the files a run
# leaves in the stage, bin/host-run, docs/, and that the installed tree runs the bundled examples as the
# installed README tells.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
planted=()
cleanup() {
  rm -rf "$prefix"
  [ ${#planted[@]} -eq 0 ] || rm -f "${planted[@]}"
}
trap cleanup EXIT

# What a session run in the stage would leave there (the example's merge leaves the same).
stage=$build/stage/dravik
for left in current.usf pdf/temp/out_install_check.pdf; do
  if [ ! -e "$stage/$left" ]; then
    mkdir -p "$(dirname "$stage/$left")"
    echo "left by a run" >"$stage/$left"
    planted+=("$stage/$left")
  fi
done

cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for left in current.usf pdf/temp; do
  if [ -e "$prefix/dravik/$left" ]; then
    echo "install: dravik/$left was left by a run and is installed" >&2
    status=1
  fi
done
listing() { (cd "$1" && find . -type f ! -name '*.xml' ! -name '*.dat' ! -name '*.usf' ! -path './pdf/temp/*' |
  LC_ALL=C sort); }
for folder in dravik tessin; do
  if ! diff -u <(listing "$build/stage/$folder") <(listing "$prefix/$folder"); then
    echo "install: $folder/ differs from the stage" >&2
    status=1
  fi
done
[ -x "$prefix/bin/host-run" ] || { echo "install: no bin/host-run" >&2; exit 1; }

# The reference host-run --help points to, and every file the installed example's README links to.
for doc in scripting.md dialogs.md; do
  [ -s "$prefix/docs/$doc" ] || { echo "install: no docs/$doc" >&2; status=1; }
done
readme=$prefix/examples/dravik/README.md
for link in $(grep -o '](\([^)]*\))' "$readme" | sed 's/^](//; s/)$//'); do
  [ -e "$prefix/examples/dravik/$link" ] || { echo "install: the example's README links to $link, not installed" >&2; status=1; }
done

# The bundled example, as README.md tells it for an installed tree: on copies of the add-in folders.
run=$prefix/run
mkdir -p "$run"
cp -r "$prefix/dravik" "$prefix/tessin" "$prefix/symbol_demo" "$run/"
if ! EXAMPLE_OUT=$run "$prefix/bin/host-run" --addin "$run/dravik/Dravik.so" "$run/dravik" \
  --addin "$run/symbol_demo/symbol_demo.so" "$run/dravik" \
  --addin "$run/tessin/Tessin.so" "$run/tessin" "$prefix/examples/dravik/session.lua" >"$run/log" 2>&1; then
  tail -20 "$run/log" >&2
  echo "install: the installed tree does not run the bundled example" >&2
  status=1
fi
for out in DRW0001.png merged.pdf DRW0003.svg; do
  [ -s "$run/$out" ] || { echo "install: the installed example wrote no $out" >&2; status=1; }
done
# The key map, as the installed README runs it.
if ! "$prefix/bin/host-run" --addin "$run/dravik/Dravik.so" "$run/dravik" "$prefix/examples/dravik/keymap.lua" \
  >"$run/keymap.log" 2>&1; then
  tail -20 "$run/keymap.log" >&2
  echo "install: the installed tree does not run the key map example" >&2
  status=1
fi
exit $status
