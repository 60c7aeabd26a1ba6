#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would:
# the installed tool finds its resources in ../share/twk208 (lint, check of
# the installed initial file), the desktop entry and the AppStream metainfo
# validate, the icon is there in every size, the manual page renders, the
# editor starts from the prefix. Then builds the Debian package, checks its
# dependencies and contents, unpacks it into a folder and runs the tool
# from there.
#   install-test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix="$scratch/prefix"
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
export XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
id=com.zelt.twk208

fail() { echo "FAIL: $*" >&2; exit 1; }
step() { echo "== $*"; }

step "cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

step "the installed tool finds its resources in share/twk208"
[ ! -e "$prefix/bin/TWK208.OVL" ] || fail "resources beside the installed program"
"$prefix/bin/twk208-cli" lint | grep -q "$prefix/share/twk208/: resources are clean" \
  || fail "lint of the installed resources"
"$prefix/bin/twk208-cli" check "$prefix/share/twk208/TWK208_Initial.cln" >/dev/null \
  || fail "check of the installed initial file"
"$prefix/bin/twk208-cli" text GI_Sys_AppTitle | grep -q "TW-K208" || fail "text from the installed resources"

step "desktop entry, metainfo, icons, manual page"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"
grep -q "^Exec=twk208$" "$prefix/share/applications/$id.desktop" || fail "Exec is not the program"
[ -x "$prefix/bin/$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")" ] \
  || fail "the desktop entry's program is not installed"
grep -q "^Icon=$id$" "$prefix/share/applications/$id.desktop" || fail "Icon is not the app id"
[ -s "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "scalable icon"
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "icon $size missing"
  # The PNG header's width and height (bytes 16-23) are the folder's size.
  dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "icon $size is $dims"
done
grep -q "dialout" "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo names no group"
man1="$prefix/share/man/man1"
[ -s "$man1/twk208-cli.1.gz" ] || [ -s "$man1/twk208-cli.1" ] || fail "manual page"
if command -v man >/dev/null; then
  page=$(ls "$man1"/twk208-cli.1*)
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || true)
  [ -z "$warnings" ] || fail "manual page warnings: $warnings"
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "twk208-cli - the TW-K208 memory editor" \
    || fail "manual page does not render"
fi

if [ -x "$prefix/bin/twk208" ]; then
  step "the installed editor starts (offscreen) and ends on a termination request"
  QT_QPA_PLATFORM=offscreen "$prefix/bin/twk208" >"$scratch/editor.out" 2>&1 &
  pid=$!
  sleep 3
  kill -TERM "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  [ "$status" = 0 ] || { cat "$scratch/editor.out" >&2; fail "the installed editor ended with $status"; }
fi

step "the Debian package"
(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/deb" >/dev/null) \
  || fail "cpack"
deb=$(ls "$scratch"/deb/twk208_*.deb)
info=$(dpkg-deb -f "$deb" Package Version Depends)
echo "$info"
depends=$(dpkg-deb -f "$deb" Depends)
for need in libc6 libstdc++6; do
  grep -q "$need" <<<"$depends" || fail "Depends lacks $need"
done
if [ -x "$prefix/bin/twk208" ]; then
  for need in libqt6widgets6 libqt6core6 qt6-qpa-plugins; do
    grep -q "$need" <<<"$depends" || fail "Depends lacks $need"
  done
fi
# The synopsis once, then the long description (each line indented once).
description=$(dpkg-deb -f "$deb" Description)
synopsis=$(head -n1 <<<"$description")
[ -n "$synopsis" ] && ! tail -n +2 <<<"$description" | grep -qF "$synopsis" || fail "the description repeats its synopsis"
tail -n +2 <<<"$description" | grep -q '^  ' && fail "the long description is indented twice"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/twk208-cli ./usr/share/twk208/TWK208.OVL ./usr/share/twk208/TWK208_Initial.cln \
            ./usr/share/applications/$id.desktop ./usr/share/metainfo/$id.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/$id.png ./usr/share/man/man1/twk208-cli.1.gz; do
  grep -q " $path$" <<<"$contents" || fail "the package lacks $path"
done
step "the package unpacked into a folder: the tool runs from it"
dpkg-deb -x "$deb" "$scratch/unpacked"
"$scratch/unpacked/usr/bin/twk208-cli" lint | grep -q "resources are clean" || fail "lint from the package"
echo "install test: all good"
