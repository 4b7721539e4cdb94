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

cat > "$WORK/goods.csv" <<'CSV'
商品名称,商品编码,单位,单价,最低库存,商品分类,备注
螺丝刀,A-01,把,12.5,10,五金,一字
扳手,A-02,个,3,,五金,
钳子,A-03,把,4,,新分类,
无名,A-04,,100.5,,,无名
长柄锤,A-05,件,7,2,新分类,末行
CSV

out=$(admin import goods --type 目标 "$WORK/goods.csv") || fail "import exited with $?"
[[ "$out" == "已导入商品: 5 个，新建单位: "*"新建分类: 2 个" ]] || fail "unexpected output: $out"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT COUNT(*) FROM GoodsInfo WHERE 1 = 1")" = 5 ] || fail "goods count"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT GoodsTypeID FROM GoodsInfo WHERE GoodCode = 'A-04'")" = 1 ] || fail "given type"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT COUNT(*) FROM GoodsInfo WHERE LowerStorage IS NULL")" = 3 ] || fail "empty limits"

# A second import of the same file finds the units and types it created before.
out=$(admin import goods --type 目标 "$WORK/goods.csv") || fail "second import exited with $?"
[ "$out" = "已导入商品: 5 个，新建单位: 0 个，新建分类: 0 个" ] || fail "unexpected output: $out"

# A workbook with a price that is no number ("12,5") is refused naming the cell.
if err=$(admin import goods --type 目标 "$FIXTURES/goods.xlsx" 2>&1); then fail "bad price accepted"; fi
[[ "$err" == *"第 3 行 E 列（单价）"* ]] || fail "unexpected refusal: $err"

# Refusals: unknown type, missing file, no file; nothing written.
if admin import goods --type 没有 "$WORK/goods.csv" 2>/dev/null; then fail "unknown type accepted"; fi
if admin import goods "$WORK/none.xlsx" 2>/dev/null; then fail "missing file accepted"; fi
set +e; admin import goods >/dev/null 2>&1; rc=$?; set -e
[ "$rc" = 2 ] || fail "usage exit code $rc"
[ "$(sqlite3 "$HOME_DIR/Tessary.db" "SELECT COUNT(*) FROM GoodsInfo")" = 10 ] || fail "rows after refusals"
echo "goods cli: ok"
