#!/bin/sh
# Installs the build into a scratch prefix and checks what a desktop reads of it: the desktop entry and
# the AppStream metainfo pass their validators (offline), both and the icon carry the component
# identifier, the icon is there in each size, and the program started through bin/ finds its bundle.
# Usage: check-install.sh BUILD_FOLDER COMPONENT_ID
set -eu
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$metainfo"
appstreamcli validate-tree --no-net "$prefix"
grep -qx "Icon=$id" "$desktop" || { echo "the desktop entry names another icon" >&2; exit 1; }
grep -q "<id>$id</id>" "$metainfo" || { echo "the metainfo names another component" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "the metainfo launches another desktop entry" >&2; exit 1; }
for n in 16 22 24 32 48 64 128 256 512; do
  test -s "$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png" || { echo "no ${n}x${n} icon" >&2; exit 1; }
done

mkdir -m 700 "$prefix/home"
METROVA_HOME="$prefix/home" XDG_RUNTIME_DIR="$prefix/home" \
  "$prefix/bin/metrova" --headless --virtual-clock --duration 1 --snapshot "$prefix/home/shot.png" 2>/dev/null
test -s "$prefix/home/shot.png" || { echo "the installed program showed nothing" >&2; exit 1; }
echo "installed and valid: $id"
