#!/usr/bin/env bash
# Builds the Debian package dist/tessary_VERSION_amd64.deb: the program, tessary-admin, the
# updater, the template database, a menu entry and its icon.
# Usage: scripts/package.sh [--install-check]
#   --install-check  then installs the package with apt (as root) and runs the installed tools.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh package
targets=(tessary tessary-admin template_db)
# The updater is part of the package once the tree has it.
if [ -d src/updater ]; then targets+=(tessary-update); fi
bash scripts/build.sh -j "$(nproc)" --target "${targets[@]}"
rm -rf dist && mkdir -p dist
(cd build && cpack -G DEB -B "$PWD/../dist" >/dev/null)
rm -rf dist/_CPack_Packages
deb=$(ls dist/tessary_*_amd64.deb)
echo "Built $deb"
dpkg-deb -f "$deb" Package Version Depends

if [ "${1:-}" = "--install-check" ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "./$deb" >/dev/null
  tessary-admin version
  for f in /usr/bin/tessary /usr/bin/tessary-admin /usr/share/tessary/TessaryNull.db \
           /usr/share/applications/tessary.desktop /usr/share/icons/hicolor/scalable/apps/tessary.svg; do
    [ -e "$f" ] || { echo "missing after install: $f"; exit 1; }
  done
  if ldd /usr/bin/tessary /usr/bin/tessary-admin | grep -q "not found"; then
    ldd /usr/bin/tessary /usr/bin/tessary-admin | grep "not found"; exit 1
  fi
  # A user's data go to the per-user data folder, starting from the installed template.
  home=$(mktemp -d)
  HOME="$home" tessary-admin init
  HOME="$home" tessary-admin stock >/dev/null
  ls "$home/.local/share/Tessary/Tessary.db" >/dev/null
  rm -rf "$home"
  echo "Package installed and checked."
fi
