#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program on the embedded SQLite database.
# The data folder is $TESSARY_HOME when set, else the build's bin folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${TESSARY_BUILD_DIR:-build}
exec "$BUILD_DIR/bin/tessary" "$@"
