#!/usr/bin/env bash
# tessary-admin report: the report screens' rows as CSV, xlsx and PDF files, for the user named.
set -euo pipefail
ADMIN=$1
# shellcheck source=cli_support.sh
source "$(dirname "$0")/cli_support.sh"
# The CSV without its byte-order mark and line ends.
csv() { sed -e '1s/^\xEF\xBB\xBF//' -e 's/\r$//' "$1"; }

admin init >/dev/null
db <<'SQL'
UPDATE CompanyInfo SET ShortName = '东方五金';
INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, Spec, Model, IsValid) VALUES (1, '螺丝', 'G001', 'M6', 'X1', 1),
  (2, '螺母', 'G002', 'M8', '', 1);
INSERT INTO StorageInfo (StorageID, StorageName, LicenseToID) VALUES (1, '一库', '0'), (2, '二库', '1');
INSERT INTO UserInfo (UserID, UserName, LoginName, IsValid, UserType, NotAllowViewGoodName) VALUES (7, '李四', 'li', 1, 1, 1);
INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 10, 2), (1, 1, 1, 30, 4);
INSERT INTO ShipmentBill (ShipmentBillID, ShipmentBillCode, ShipmentTypeID, CustomerName, ShipmentDate, PaperCode) VALUES
  (1, 'CK-1', 2, 'O''Neil 商行', '2024-03-05 09:00:00', 'P-1'),
  (2, 'CK-2', 2, '张三', '2024-03-31 18:00:00', 'P-2'),
  (3, 'CK-3', 1, '供货商', '2024-03-10 09:00:00', 'P-3'),
  (4, 'CK-4', 2, '张三', '2024-04-01 00:00:00', 'P-4');
INSERT INTO ShipmentDetail (DetailID, ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES
  (1, 1, 1, 1, 5, 10), (2, 1, 2, 2, 7, 3), (3, 2, 1, 1, 2, 12), (4, 3, 1, 1, 100, 1), (5, 4, 1, 1, 1, 9);
SQL

# The list names every report with its options.
list=$(admin report list)
for expected in 销售日报 "  --date YYYY-MM-DD  (报表日期)" 销售明细表 "  --storage 名称  (出货仓库)" \
    "  --from YYYY-MM-DD  (开始日期)" "  --to YYYY-MM-DD  (结束日期)" "  --filter 客户名称=文字"; do
  grep -qxF -- "$expected" <<<"$list" || fail "report list lacks '$expected':"$'\n'"$list"
done

# March's sales lines: kind 2 only, the last day to its end, the footer's totals last.
admin report 销售明细表 --from 2024-03-01 --to 2024-03-31 --csv "$WORK/detail.csv" >/dev/null
expected=$(cat <<'CSV'
序号,商品名称,商品编码,商品规格,商品型号,单位,销售日期,销售数量,平均进价,销售价格,销售金额,原始单号,送货地址,备注
1,螺丝,G001,M6,X1,,2024-03-05 09:00:00,5.00,3.50,10.00,50.00,P-1,,
2,螺母,G002,M8,,,2024-03-05 09:00:00,7.00,,3.00,21.00,P-1,,
3,螺丝,G001,M6,X1,,2024-03-31 18:00:00,2.00,3.50,12.00,24.00,P-2,,
合计：,,,,,,,14.00,,,95.00,,,
CSV
)
[ "$(csv "$WORK/detail.csv")" = "$expected" ] || fail "detail CSV:"$'\n'"$(csv "$WORK/detail.csv")"

# A customer with a quote, through the generic filter; one storage by name.
admin report 销售明细表 --from "" --to "" --filter "客户名称=O'Neil" --storage 二库 --csv "$WORK/quote.csv" >/dev/null
[ "$(csv "$WORK/quote.csv" | cut -d, -f1,2,11 | tail -n +2)" = $'1,螺母,21.00\n合计：,,21.00' ] \
  || fail "filtered CSV:"$'\n'"$(csv "$WORK/quote.csv")"

# A user who may not see goods names nor use 二库 gets neither.
admin report 销售明细表 --from 2024-03-01 --to 2024-03-31 --user li --csv "$WORK/li.csv" >/dev/null
expected=$(cat <<'CSV'
序号,商品编码,商品规格,商品型号,单位,销售日期,销售数量,平均进价,销售价格,销售金额,原始单号,送货地址,备注
1,G001,M6,X1,,2024-03-05 09:00:00,5.00,3.50,10.00,50.00,P-1,,
2,G001,M6,X1,,2024-03-31 18:00:00,2.00,3.50,12.00,24.00,P-2,,
合计：,,,,,,7.00,,,74.00,,,
CSV
)
[ "$(csv "$WORK/li.csv")" = "$expected" ] || fail "restricted user's CSV:"$'\n'"$(csv "$WORK/li.csv")"
if admin report 销售明细表 --storage 二库 --user li --csv "$WORK/none.csv" 2>"$WORK/err"; then fail "a storage the user may not use was accepted"; fi
grep -qxF '错误: 出货仓库 没有 "二库"，可选的有: 一库' "$WORK/err" || fail "storage refusal: $(cat "$WORK/err")"

# The daily report puts "合计：" under the goods name, as its grid does.
admin report 销售日报 --date 2024-03-05 --csv "$WORK/daily.csv" >/dev/null
expected=$(cat <<'CSV'
序号,商品名称,商品编码,商品规格,单位,销售数量,销售均价,销售金额,原始单号,送货地址,备注
1,螺丝,G001,M6,,5.00,10.00,50.00,P-1,,
2,螺母,G002,M8,,7.00,3.00,21.00,P-1,,
,合计：,,,,12.00,,71.00,,,
CSV
)
[ "$(csv "$WORK/daily.csv")" = "$expected" ] || fail "daily CSV:"$'\n'"$(csv "$WORK/daily.csv")"

# xlsx: numbers are number cells with the decimal format, the footer included.
admin report 销售明细表 --from 2024-03-01 --to 2024-03-31 --xlsx "$WORK/detail.xlsx" >/dev/null
sheet=$(unzip -p "$WORK/detail.xlsx" xl/worksheets/sheet1.xml)
grep -qE '<c r="K2"[^>]*><v>50</v></c>' <<<"$sheet" || fail "K2 is not the number 50: $sheet"
grep -qE '<c r="K5"[^>]*><v>95</v></c>' <<<"$sheet" || fail "K5 is not the total 95: $sheet"

# PDF through the built-in layout: title, company, period, rows and total.
out=$(admin report 销售明细表 --from 2024-03-01 --to 2024-03-31 --pdf "$WORK/detail.pdf")
case "$out" in *"共 3 行，1 页"*) ;; *) fail "pdf message: $out" ;; esac
text=$(pdftotext "$WORK/detail.pdf" -)
for expected in 销售明细 东方五金 2024-03-01至2024-03-31 螺丝 螺母 "O'Neil 商行" 95.00; do
  grep -qF -- "$expected" <<<"$text" || fail "PDF lacks '$expected':"$'\n'"$text"
done

# Nor does the restricted user's print show goods names or 二库's line.
admin report 销售明细表 --from 2024-03-01 --to 2024-03-31 --user li --pdf "$WORK/li.pdf" >/dev/null
text=$(pdftotext "$WORK/li.pdf" -)
grep -qF G001 <<<"$text" || fail "restricted PDF lacks its rows:"$'\n'"$text"
! grep -qE '螺丝|螺母|G002' <<<"$text" || fail "restricted PDF shows what the user may not see:"$'\n'"$text"

# Ageing of the receivables on a fixed day: open balances by days after 发生日期, settlements up
# to that day counted, records arising later left out.
db <<'SQL'
INSERT INTO CustomerInfo (CustomerID, CustomerName, CustomerKind) VALUES (31, '华北商行', 2), (32, '西城商店', 2);
INSERT INTO AccountReceivable (ReceivableID, CustomerID, HappenDate, ShouldReceive, RealReceive, Balance) VALUES
  (1, 31, '2024-06-20 00:00:00', 100, 0, 100), (2, 31, '2024-05-01 00:00:00', 300, 50, 250),
  (3, 32, '2024-02-01 00:00:00', 80, 0, 30), (4, 32, '2024-07-01 00:00:00', 999, 0, 999);
INSERT INTO ReceiveReg (ReceivableID, RegDate, ReceiveMoney) VALUES (3, '2024-06-01 00:00:00', 50);
SQL
admin report 应收账龄分析 --date 2024-06-30 --csv "$WORK/ageing.csv" >/dev/null
expected=$(cat <<'CSV'
序号,客户名称,0-30天,31-60天,61-90天,90天以上,未结余额
1,华北商行,100.00,250.00,,,350.00
2,西城商店,,,,30.00,30.00
,合计：,100.00,250.00,,30.00,380.00
CSV
)
[ "$(csv "$WORK/ageing.csv")" = "$expected" ] || fail "ageing CSV:"$'\n'"$(csv "$WORK/ageing.csv")"
admin report 应收账龄分析 --date 2024-06-30 --pdf "$WORK/ageing.pdf" >/dev/null
text=$(pdftotext "$WORK/ageing.pdf" -)
for expected in 应收账龄分析 2024-06-30 华北商行 西城商店 380.00; do
  grep -qF -- "$expected" <<<"$text" || fail "ageing PDF lacks '$expected':"$'\n'"$text"
done

# Refusals: exit 1, the valid choices named, no file.
refuse() {   # expected text, then the arguments after "report"
  local expected=$1; shift
  local code=0
  admin report "$@" --csv "$WORK/refused.csv" >/dev/null 2>"$WORK/err" || code=$?
  [ "$code" = 1 ] || fail "report $* exited with $code"
  grep -qF -- "$expected" "$WORK/err" || fail "report $*: no '$expected' in: $(cat "$WORK/err")"
  [ ! -e "$WORK/refused.csv" ] || fail "report $* wrote a file"
}
refuse "没有报表 \"销售周报\"，可用的报表: 采购汇总表, 采购分类汇总表, 采购明细表, 供应商排行榜, 销售日报, 销售月报, 销售汇总表, 销售明细表, 商品销售排行榜, 客户排行榜" 销售周报
refuse "没有选项 --year，可用的选项: --storage, --from, --to, --filter 名称=值" 销售明细表 --year 2024
refuse "开始日期 不是有效的日期: 2024-02-30" 销售明细表 --from 2024-02-30
refuse "没有条件 \"颜色\"" 销售明细表 --filter 颜色=红
refuse "请选择报表日期!" 销售日报 --date ""
refuse "用户“nobody”不存在或已停用" 销售日报 --user nobody
# Without exactly one output file the usage is shown.
if admin report 销售日报 --csv "$WORK/a.csv" --pdf "$WORK/a.pdf" 2>"$WORK/err"; then fail "two outputs accepted"; fi
grep -q "用法: tessary-admin report" "$WORK/err" || fail "no usage: $(cat "$WORK/err")"
[ ! -e "$WORK/a.csv" ] && [ ! -e "$WORK/a.pdf" ] || fail "a file was written"
echo "report CLI OK"
