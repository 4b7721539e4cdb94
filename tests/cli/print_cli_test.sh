#!/usr/bin/env bash
# tessary-admin print: bills to PDF through the built-in and a stored layout.
set -euo pipefail
ADMIN=$1
# shellcheck source=cli_support.sh
source "$(dirname "$0")/cli_support.sh"
# The PDF exists, is a PDF, its title names the bill and its text (as a viewer copies it) holds the
# bill number and the texts given.
expect_pdf() {
  local file=$1 code=$2; shift 2
  [ -s "$file" ] || fail "$file not written"
  [ "$(head -c 5 "$file")" = "%PDF-" ] || fail "$file is not a PDF"
  [ "$(stat -c %s "$file")" -gt 2000 ] || fail "$file is too small to hold a bill"
  pdfinfo "$file" | grep -q "^Title: .*$code" || fail "$file: title without $code: $(pdfinfo "$file")"
  local text
  text=$(pdftotext "$file" -)
  for expected in "$code" "$@"; do
    grep -qF -- "$expected" <<<"$text" || fail "$file lacks '$expected':"$'\n'"$text"
  done
}
expect_failure() {   # expected text in the error output, then the command
  local expected=$1; shift
  if admin "$@" >/dev/null 2>"$WORK/err"; then fail "$* succeeded"; fi
  grep -q -- "$expected" "$WORK/err" || fail "$*: no '$expected' in: $(cat "$WORK/err")"
}

admin init >/dev/null
db <<'SQL'
UPDATE CompanyInfo SET ShortName = '东方五金';
INSERT INTO GoodsInfo (GoodsID, GoodsName, GoodCode, IsValid) VALUES (1, '螺丝', 'G001', 1), (2, '螺母', 'G002', 1);
INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID, ShouldPay)
  VALUES (1, 'RK-01-20240305-000001', 1, '2024-03-05 09:00:00', '2024-03-05 09:00:00', 1, 1, 1000);
INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 10, 60), (1, 2, 1, 100, 4);
INSERT INTO ShipmentBill (ShipmentBillID, ShipmentBillCode, ShipmentTypeID, CustomerName, ShipmentDate, AddDate, UserID,
  StorageID, ShouldReceive, Remark)
  VALUES (1, 'CK-02-20240306-000001', 2, '东方公司', '2024-03-06 09:00:00', '2024-03-06 09:00:00', 1, 1, 50, '当日送达');
INSERT INTO ShipmentDetail (ShipmentBillID, GoodsID, StorageID, Amount, UnitPrice, IsPrint)
  VALUES (1, 1, 1, 5, 10, 1), (1, 2, 1, 7, 3, 0);
INSERT INTO StorageInfo (StorageID, StorageName) VALUES (91, '东库'), (92, '西库');
INSERT INTO GoodsMove (MoveID, MoveCode, MoveDate, AddDate, SourceStorageID, DestStorageID, UserID, Manager, Remark)
  VALUES (1, 'DB-20240307-000001', '2024-03-07 09:00:00', '2024-03-07 09:00:00', 91, 92, 1, '王五', '周转');
INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, Amount, MoveAmount, Price) VALUES (1, 1, 91, 30, 12, 0), (1, 2, 91, 8, 8, 0);
INSERT INTO StockCheck (CheckID, CheckCode, Title, StorageID, CheckDate, AddDate, UserID, Manager)
  VALUES (1, 'PD-20240308-000001', '季度盘点', 91, '2024-03-08 09:00:00', '2024-03-08 09:00:00', 1, '赵六');
INSERT INTO StockCheckDetail (CheckID, GoodsID, StorageID, Amount, CheckAmount, Price) VALUES (1, 1, 91, 30, 28, 1.5);
SQL

admin print stockin 1 --pdf "$WORK/in.pdf" >/dev/null
expect_pdf "$WORK/in.pdf" RK-01-20240305-000001 东方五金 采购收货入库 入库单号 螺丝 壹仟零佰零拾零圆零角零分 第1页
admin print stockout 1 --pdf "$WORK/out.pdf" >/dev/null
expect_pdf "$WORK/out.pdf" CK-02-20240306-000001 东方公司 当日送达 名称:
# A line marked not to print stays out.
! pdftotext "$WORK/out.pdf" - | grep -q 螺母 || fail "a line with IsPrint 0 was printed"
admin print delivery 1 --pdf "$WORK/delivery.pdf" >/dev/null
expect_pdf "$WORK/delivery.pdf" CK-02-20240306-000001 送货单

admin print transfer 1 --pdf "$WORK/transfer.pdf" >/dev/null
expect_pdf "$WORK/transfer.pdf" DB-20240307-000001 调拨单 东库 西库 王五 周转 调拨数量 38.00 20.00

admin print check 1 --pdf "$WORK/check.pdf" >/dev/null
expect_pdf "$WORK/check.pdf" PD-20240308-000001 盘点单 季度盘点 东库 赵六 盘点盈亏 -3.00

expect_failure '没有名为' print stockin 1 --pdf "$WORK/x.pdf" --layout 仓库联
[ ! -e "$WORK/x.pdf" ] || fail "a failed print left a file"
expect_failure '单据不存在' print stockin 99 --pdf "$WORK/x.pdf"
expect_failure '用法' print invoice 1 --pdf "$WORK/x.pdf"
expect_failure '用法' print stockin 1

# Only a regular file or a new name is written: a pipe or a link at the name is refused, untouched.
mkfifo "$WORK/pipe.pdf"
ln -s "$WORK/in.pdf" "$WORK/link.pdf"
for target in "$WORK/pipe.pdf" "$WORK/link.pdf"; do
  expect_failure "无法写入文件 $target" print stockin 1 --pdf "$target"
done
[ -p "$WORK/pipe.pdf" ] && [ -L "$WORK/link.pdf" ] || fail "the pipe or the link was replaced"
echo "print CLI OK"
