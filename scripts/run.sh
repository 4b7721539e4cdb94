#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program on the embedded SQLite database.
# The data folder is $TESSARY_HOME when set, else the build's bin folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh
BUILD_DIR=${TESSARY_BUILD_DIR:-build}
# Without a display Qt would abort in its platform plug-in; say what to do instead.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
No display found: the program is a desktop window and needs a graphical session.
Start it from a desktop session, or under a virtual display, for example:
    apt-get install xvfb && xvfb-run -a -s "-screen 0 1280x800x24" scripts/run.sh
(QT_QPA_PLATFORM=offscreen starts it without any visible window.)
MSG
  exit 1
fi
exec "$BUILD_DIR/bin/tessary" "$@"
