#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Quick when everything is already there: apt is only called for what is missing.
# Usage: install-deps.sh [run|package]   (run: also what only the desktop session needs, see
# RUN_PACKAGES; package: also what building the Debian package needs)
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev zlib1g-dev
  libqt6sql6-sqlite libqt6sql6-psql libsqlite3-dev libpq-dev
  libxlsxwriter-dev libminizip-dev libfreexl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  postgresql sqlite3 fonts-noto-cjk
  qt6-translations-l10n   # Qt's own buttons and dialogs in Chinese
  poppler-utils   # pdftotext/pdftoppm: the print tests read and render the PDFs
  unzip           # the command-line report test reads the workbook's sheet
  postgresql-client   # pg_dump/pg_restore: backup and restore of a PostgreSQL database
)
# Only for running the program on a desktop: typing Chinese through fcitx5 (ibus needs nothing
# more, its Qt plug-in comes with libqt6gui6).
RUN_PACKAGES=(fcitx5-frontend-qt6 postgresql-client)
if [ "${1:-}" = "run" ]; then PACKAGES+=("${RUN_PACKAGES[@]}"); fi
# cpack's Debian generator finds the executables with file(1) and their libraries' packages with
# dpkg-shlibdeps.
PACKAGE_PACKAGES=(file dpkg-dev)
if [ "${1:-}" = "package" ]; then PACKAGES+=("${PACKAGE_PACKAGES[@]}"); fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
