#!/usr/bin/env bash
# Serial numbers from the command line: the 串号 column of "import bill" and the report 串号查询.
set -euo pipefail
ADMIN=$1
# shellcheck source=cli_support.sh
source "$(dirname "$0")/cli_support.sh"
csv() { sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$1"; }

admin init >/dev/null
db "INSERT INTO StorageInfo (StorageName, LicenseToID) VALUES ('总仓', '0');
    INSERT INTO CustomerInfo (CustomerName, CustomerKind) VALUES ('恒昌五金', 1), ('零售客户', 2);
    INSERT INTO GoodsInfo (GoodsName, GoodCode, Spec, IsValid) VALUES ('手机', 'SJ-01', '黑色', 1), ('耳机', 'EJ-01', '', 1);"

# Serials of a line in one cell, blanks around them dropped.
cat > "$WORK/in.csv" <<'CSV'
日期,往来单位,仓库,商品编码,数量,单价,原始单号,串号
2026-03-01,恒昌五金,总仓,SJ-01,3,900,P-1,"A1, A10 ,B7"
2026-03-01,恒昌五金,总仓,EJ-01,1,50,P-1,A2
CSV
admin import bill --kind stockin:1 "$WORK/in.csv" >/dev/null || fail "stock-in with serials refused"
[ "$(db "SELECT PNs FROM StockDetail ORDER BY DetailID" | tr '\n' ' ')" = "A1,A10,B7 A2 " ] || fail "serials stored: $(db "SELECT PNs FROM StockDetail")"

# A1 is in stock: a second receipt is refused naming the cell, unless the flag agrees.
printf '日期,往来单位,仓库,商品编码,数量,串号\n2026-03-02,恒昌五金,总仓,SJ-01,1,A1\n' > "$WORK/again.csv"
if err=$(admin import bill --kind stockin:1 "$WORK/again.csv" 2>&1); then fail "a serial in stock was received again"; fi
case "$err" in *"第 2 行 F 列（串号）"*"串号“A1”已于2026-03-01由入库单RK-01-"*"入库,尚未出库,不能再次入库。"*) ;;
  *) fail "serial in stock message: $err" ;; esac
admin import bill --kind stockin:1 --allow-serials-in-stock "$WORK/again.csv" >/dev/null || fail "--allow-serials-in-stock refused"
[ "$(db "SELECT COUNT(*) FROM StockBill")" = 2 ] || fail "the agreed receipt was not saved"

# More serials than the quantity is refused on a stock-out too.
printf '日期,往来单位,仓库,商品编码,数量,串号\n2026-03-05,零售客户,总仓,SJ-01,1,"A1,B7"\n' > "$WORK/over.csv"
if err=$(admin import bill --kind stockout:2 "$WORK/over.csv" 2>&1); then fail "two serials on one unit accepted"; fi
case "$err" in *"串号的个数不能超过数量(1)!"*) ;; *) fail "serial count message: $err" ;; esac
printf '日期,往来单位,仓库,商品编码,数量,串号\n2026-03-05,零售客户,总仓,SJ-01,1,A1\n' > "$WORK/out.csv"
admin import bill --kind stockout:2 "$WORK/out.csv" >/dev/null || fail "stock-out with a serial refused"

# The report: whole serials only (A1, not A10), the keyword on the goods, the issue on the first receipt.
admin report 串号查询 --serial A1 --keyword 手机 --csv "$WORK/a1.csv" >/dev/null
expected=$(cat <<'CSV'
序号,串号,商品名称,商品编码,商品规格,商品型号,供应商名称,入库日期,客户名称,出库日期
1,A1,手机,SJ-01,黑色,,恒昌五金,2026-03-01,零售客户,2026-03-05
2,A1,手机,SJ-01,黑色,,恒昌五金,2026-03-02,,
合计：,,,,,,,,,
CSV
)
[ "$(csv "$WORK/a1.csv")" = "$expected" ] || fail "serial search CSV:"$'\n'"$(csv "$WORK/a1.csv")"
admin report 串号查询 --keyword 耳机 --csv "$WORK/ej.csv" >/dev/null
[ "$(csv "$WORK/ej.csv" | cut -d, -f2,3 | sed -n 2p)" = "A2,耳机" ] || fail "keyword search CSV:"$'\n'"$(csv "$WORK/ej.csv")"
echo "serial CLI checks passed"
