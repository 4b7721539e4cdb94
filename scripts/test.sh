#!/usr/bin/env bash
# Installs what is missing, builds, starts a throwaway PostgreSQL server on a loopback port,
# runs every test (core tests on SQLite and on PostgreSQL, widget tests offscreen), stops the server,
# then runs the short form of the multi-workstation load run on a server of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/install-deps.sh
scripts/build.sh
BUILD_DIR=${TESSARY_BUILD_DIR:-build}
PG_PORT=${TESSARY_PG_PORT:-55432}
PG_DIR=$(mktemp -d /tmp/tessary-pg.XXXXXX)
trap '"$ROOT/scripts/pg-test-server.sh" stop "$PG_DIR"' EXIT
scripts/pg-test-server.sh start "$PG_DIR" "$PG_PORT"
export TESSARY_TEST_PG="host=127.0.0.1 port=$PG_PORT dbname=tessary_test user=tessary"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD_DIR"
ctest --output-on-failure -j2 "$@"
# Three workstations saving and deleting at once must leave unique bill numbers, balances equal to
# the ledger and nothing reported saved that is not; the figures it prints are not judged here.
bin/tessary-workstations --workstations 3 --bills 5
