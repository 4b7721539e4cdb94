#!/usr/bin/env bash
# End-to-end check of "tessary-admin import bill" on a fresh SQLite data folder; the workbook part
# runs on a file saved by LibreOffice when soffice is installed.
set -euo pipefail
ADMIN=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HOME_DIR="$WORK/home"
admin() { "$ADMIN" --home "$HOME_DIR" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { sqlite3 "$HOME_DIR/Tessary.db" "$1"; }
today=$(date +%Y%m%d)

admin init >/dev/null
admin --help | grep -q '^  import bill --kind stockin:N|stockout:N' || fail "--help does not list import bill"
sql "INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0');
     INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('恒昌五金', 1), ('零售客户', 2);
     INSERT INTO GoodsInfo (GoodsName, GoodCode, IsValid) VALUES ('螺丝', 'LS-01', 1), ('螺母', 'LM-01', 1);
     INSERT INTO UserInfo (UserName, LoginName, IsValid, UserType) VALUES ('离职员工', 'gone', 0, 0), ('仓管员', 'clerk', 1, 0);"

cat > "$WORK/in.csv" <<'CSV'
日期,往来单位,仓库,商品编码,数量,单价,原始单号,备注
2026-03-01,恒昌五金,总仓,LS-01,10,2,P-1,
2026-03-01,恒昌五金,总仓,LM-01,4,1,P-2,
2026-03-01,恒昌五金,总仓,LM-01,6,1,P-1,补货
CSV
out=$(admin import bill --kind stockin:1 "$WORK/in.csv") || fail "stock-in import exited with $?"
expected="RK-01-$today-000001	P-1
RK-01-$today-000002	P-2
已导入入库单: 2 张"
[ "$out" = "$expected" ] || fail "stock-in import printed: $out"
[ "$(sql "SELECT Amount FROM GoodsStock WHERE GoodsID = 2")" = 10.0 ] || fail "nuts not in stock"

# An unknown goods names its row and column, exits 1 and writes nothing.
printf '往来单位,仓库,商品编码,数量\n零售客户,总仓,LS-01,1\n零售客户,总仓,XX-9,1\n' > "$WORK/bad.csv"
if err=$(admin import bill --kind stockout:2 "$WORK/bad.csv" 2>&1); then fail "unknown goods accepted"; fi
case "$err" in *"第 3 行 C 列（商品编码）“XX-9”不是已有的商品编码。"*) ;; *) fail "unknown goods message: $err" ;; esac
[ "$(sql "SELECT COUNT(*) FROM ShipmentBill")" = 0 ] || fail "a bill of the failed import was kept"

# An inactive or unknown user is refused.
for user in gone nobody; do
  if err=$(admin import bill --kind stockout:2 --user "$user" "$WORK/in.csv" 2>&1); then fail "user $user accepted"; fi
  case "$err" in *"用户“$user”不存在或已停用"*) ;; *) fail "user $user message: $err" ;; esac
done

# With the stock limit on, a shortage is refused unless --allow-short.
printf '[System]\nShipmentAmount=1\n' >> "$HOME_DIR/Tessary.ini"
printf '往来单位,仓库,商品名称,数量\n零售客户,总仓,螺丝,12\n' > "$WORK/short.csv"
if err=$(admin import bill --kind stockout:2 "$WORK/short.csv" 2>&1); then fail "shortage accepted"; fi
case "$err" in *"大于库存数量"*) ;; *) fail "shortage message: $err" ;; esac
out=$(admin import bill --kind stockout:2 --allow-short --user clerk "$WORK/short.csv") || fail "--allow-short refused"
[ "$out" = "CK-02-$today-000001	
已导入出库单: 1 张" ] || fail "--allow-short printed: $out"
[ "$(sql "SELECT Amount FROM GoodsStock WHERE GoodsID = 1")" = -2.0 ] || fail "the allowed shortage was not posted"
[ "$(sql "SELECT U.LoginName FROM ShipmentBill B JOIN UserInfo U ON U.UserID = B.UserID")" = clerk ] || fail "the bill is not clerk's"

# A workbook saved by LibreOffice: its date cells and numbers read as the CSV's text does.
if command -v soffice >/dev/null; then
  printf '日期,往来单位,仓库,商品编码,数量,单价,原始单号\n2026-03-05,零售客户,总仓,LM-01,3,2.5,S-1\n2026-03-05,零售客户,总仓,LM-01,2,2.5,S-2\n' \
    > "$WORK/sale.csv"
  (cd "$WORK" && HOME="$WORK" soffice --headless --infilter=CSV:44,34,76,1 --convert-to xlsx sale.csv >/dev/null 2>&1) \
    || fail "soffice could not convert the CSV"
  out=$(admin import bill --kind stockout:2 "$WORK/sale.xlsx") || fail "xlsx import exited with $?"
  [ "$(echo "$out" | tail -1)" = "已导入出库单: 2 张" ] || fail "xlsx import printed: $out"
  [ "$(sql "SELECT COUNT(*) FROM ShipmentBill WHERE date(ShipmentDate) = '2026-03-05' AND PaperCode IN ('S-1', 'S-2')")" = 2 ] \
    || fail "the workbook's dates or paper codes were not kept"
  [ "$(sql "SELECT Amount FROM GoodsStock WHERE GoodsID = 2")" = 5.0 ] || fail "the workbook's quantities were not posted"
else
  echo "soffice not installed: the LibreOffice workbook part was skipped"
fi

# Wrong arguments: usage and exit 2.
set +e
admin import bill --kind stockin:1 2>/dev/null; [ $? -eq 2 ] || fail "missing file accepted"
admin import bill --kind transfer:1 "$WORK/in.csv" 2>/dev/null; [ $? -eq 2 ] || fail "kind transfer accepted"
admin import bill "$WORK/in.csv" 2>/dev/null; [ $? -eq 2 ] || fail "missing kind accepted"
set -e
echo "bill import CLI checks passed"
