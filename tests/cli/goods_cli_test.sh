#!/usr/bin/env bash
# End-to-end check of "tessary-admin import goods" on a fresh SQLite data folder.
set -euo pipefail
ADMIN=$1
FIXTURES=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HOME_DIR="$WORK/home"
admin() { "$ADMIN" --home "$HOME_DIR" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }

admin init >/dev/null
sqlite3 "$HOME_DIR/Tessary.db" "INSERT INTO GoodsType (GoodsTypeName, ParentGoodsTypeID) VALUES ('目标', 0);"

out=$(admin import goods --type 目标 "$FIXTURES/goods.xlsx") || fail "import exited with $?"
[[ "$out" == "已导入商品: 5 个，新建单位: "*"新建分类: 2 个" ]] || fail "unexpected output: $out"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT COUNT(*) FROM GoodsInfo WHERE 1 = 1")" = 5 ] || fail "goods count"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT GoodsTypeID FROM GoodsInfo WHERE GoodCode = 'A-04'")" = 1 ] || fail "given type"

# A second import of the same file finds the units and types it created before.
out=$(admin import goods --type 目标 "$FIXTURES/goods.csv") || fail "second import exited with $?"
[ "$out" = "已导入商品: 5 个，新建单位: 0 个，新建分类: 0 个" ] || fail "unexpected output: $out"

# Refusals: unknown type, missing file, no file; nothing written.
if admin import goods --type 没有 "$FIXTURES/goods.csv" 2>/dev/null; then fail "unknown type accepted"; fi
if admin import goods "$WORK/none.xlsx" 2>/dev/null; then fail "missing file accepted"; fi
set +e; admin import goods >/dev/null 2>&1; rc=$?; set -e
[ "$rc" = 2 ] || fail "usage exit code $rc"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT COUNT(*) FROM GoodsInfo")" = 10 ] || fail "rows after refusals"
echo "goods cli: ok"
