#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info). Extra arguments go to cmake --build.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${TESSARY_BUILD_DIR:-build}
# Configure every time (about a second): new source files and their moc steps are picked up
# before the build starts.
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
else
  cmake -S . -B "$BUILD_DIR" >/dev/null
fi
cmake --build "$BUILD_DIR" "$@"
