#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Extra arguments go to cmake --build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TESSARY_BUILD_DIR:-build}
# Configure every time (about a second): new source files and their moc steps are picked up
# before the build starts.
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  LAUNCHER=()
  # A compiler cache, when the machine has one, makes builds of several checkouts cheap.
  if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${LAUNCHER[@]}" >/dev/null
else
  cmake -S . -B "$BUILD_DIR" >/dev/null
fi
# The moc step only rescans its sources when its timestamp is gone; new headers with Q_OBJECT would
# otherwise link without their meta-object code.
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" "$@"
