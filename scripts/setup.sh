#!/usr/bin/env bash
# Installs the Debian packages the project needs, asking dpkg first so that a
# machine that has everything is left alone (and the step takes a moment).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev  # the CRC-32 of cell blocks
  fonts-dejavu-core
  xvfb xdotool xclip xauth
  imagemagick  # import: window screenshots in the workbench's X11 end-to-end test
  poppler-utils  # printing tests read the PDFs back (pdfinfo, pdftotext, pdftoppm)
  libxml2-utils python3  # exchange-format tests: xmllint checks XML, python3 -m json.tool checks JSON
  # office exchange: .xlsx writing, zip packages, SQLite through Qt SQL; openpyxl,
  # Gnumeric's ssconvert, odt2txt and sqlite3 check the files in the tests
  libxlsxwriter-dev libzip-dev libqt6sql6-sqlite python3-openpyxl gnumeric odt2txt sqlite3
  # a peer spreadsheet for the tests: files written here are opened by it, and edits are replayed
  # in it through its Python bridge (run with /usr/bin/python3, which has the uno module)
  libreoffice-calc-nogui python3-uno
  clang-14 libclang-rt-14-dev  # fuzzing: clang and its libFuzzer/sanitizer runtimes (scripts/fuzz.sh)
  clang-format-14  # the formatting check of the test command (scripts/format.sh)
  doxygen  # the API reference of the public headers (the docs target and its test)
  # accessibility end to end: the workbench on the accessibility bus, its sheet read back as a
  # table through the AT-SPI Python client (run with /usr/bin/python3)
  at-spi2-core dbus-bin python3-pyatspi
  # packaging: cpack -G DEB (dpkg-shlibdeps, fakeroot), its checks (lintian, desktop-file-validate,
  # the MIME type file against shared-mime-info), the manual pages from --help (help2man, man)
  # and the icon's PNG sizes from its SVG (rsvg-convert)
  dpkg-dev fakeroot lintian desktop-file-utils shared-mime-info help2man man-db librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
