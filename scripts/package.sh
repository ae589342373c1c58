#!/usr/bin/env bash
# Makes the Debian packages of a build (cpack -G DEB: zelk, the programs and libraries;
# zelk-dev, the headers and package files) and checks them: their contents
# (dpkg-deb -c), the desktop entries (desktop-file-validate), the MIME type file
# (update-mime-database) and lintian, whose warnings are listed and whose errors fail.
# Usage: scripts/package.sh [BUILD_DIR]   (default build/release, built first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build/release}"
if [ $# -eq 0 ]; then bash "$root/scripts/build.sh"; fi
build=$(cd "$build" && pwd)
out="$build/packages"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
runtime=$(ls "$out"/zelk_*.deb)
dev=$(ls "$out"/zelk-dev_*.deb)

status=0
# The files each package must hold.
check_contents() {
  local deb=$1; shift
  local listing
  listing=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for want in "$@"; do
    if ! grep -qx -- ".$want" <<<"$listing"; then
      echo "package.sh: $(basename "$deb") lacks $want" >&2
      status=1
    fi
  done
}
lib=$(dpkg-deb -c "$runtime" | awk '{print $6}' | grep -o '^\./usr/lib[^ ]*/libzelk_spread\.so\.[0-9]*$' \
  | sed 's|^\.||; s|/libzelk_spread.*||')
check_contents "$runtime" /usr/bin/zelkcalc /usr/bin/zelkdemo /usr/bin/griddemo \
  "$lib/libzelk_spread.so.0" "$lib/libzelk_formula.so.0" "$lib/libzelk_widgets.so.0" \
  /usr/share/applications/zelkdemo.desktop /usr/share/applications/griddemo.desktop \
  /usr/share/icons/hicolor/scalable/apps/zelk.svg /usr/share/icons/hicolor/48x48/apps/zelk.png \
  /usr/share/mime/packages/zelk.xml /usr/share/man/man1/zelkcalc.1.gz \
  /usr/share/man/man1/zelkdemo.1.gz /usr/share/doc/zelk/copyright
check_contents "$dev" /usr/include/zelk/spread/QelSprd.h /usr/include/zelk/grid/rows/GridSort.h \
  "$lib/libzelk_spread.so" "$lib/cmake/Zelk/ZelkConfig.cmake" \
  "$lib/cmake/Zelk/ZelkConfigVersion.cmake" "$lib/pkgconfig/zelk-spread.pc" \
  /usr/share/doc/zelk-dev/copyright
for deb in "$runtime" "$dev"; do
  echo "== $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Depends
  dpkg-deb -c "$deb" | awk '{print $6}' | grep -v '/$'
done

# The desktop entries and the MIME type as installed.
tree="$out/tree"
dpkg-deb -x "$runtime" "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop || status=1
mkdir -p "$out/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$tree/usr/share/mime/packages/zelk.xml" \
  "$out/mime/packages/"
update-mime-database "$out/mime" >/dev/null
if ! grep -q '^\*\.cells:application/x-zelk-cells' "$out/mime/globs" 2>/dev/null &&
  ! grep -q 'application/x-zelk-cells:\*\.cells' "$out/mime/globs2" 2>/dev/null; then
  echo "package.sh: the MIME type of cell files is not registered" >&2
  status=1
fi
rm -rf "$tree" "$out/mime"

# lintian: errors fail, warnings are listed.
if command -v lintian >/dev/null 2>&1; then
  report=$(lintian --no-tag-display-limit "$runtime" "$dev" 2>&1 || true)
  echo "== lintian"
  echo "${report:-no findings}"
  if grep -q '^E:' <<<"$report"; then
    echo "package.sh: lintian reports errors" >&2
    status=1
  fi
else
  echo "package.sh: lintian is not installed (scripts/setup.sh installs it)" >&2
  status=1
fi
ls -l "$runtime" "$dev"
exit $status
