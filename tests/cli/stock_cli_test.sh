#!/usr/bin/env bash
# End-to-end check of the stock commands of tessary-admin on a fresh SQLite data folder.
set -euo pipefail
ADMIN=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HOME_DIR="$WORK/home"
admin() { "$ADMIN" --home "$HOME_DIR" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_output() {   # expected text, then the command
  local expected=$1; shift
  local actual
  actual=$(admin "$@") || fail "$* exited with $?"
  [ "$actual" = "$expected" ] || fail "$*: expected"$'\n'"$expected"$'\n'"got"$'\n'"$actual"
}

admin init >/dev/null
sqlite3 "$HOME_DIR/Tessary.db" <<'SQL'
INSERT INTO GoodsInfo (GoodsID, GoodsName, IsValid) VALUES (1, '螺丝', 1), (2, '螺母', 1);
INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, StockDate, AddDate, UserID, StorageID)
  VALUES (1, 'RK-01-20240305-000001', 1, '2024-03-05 09:00:00', '2024-03-05 09:00:00', 1, -99);
INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice)
  VALUES (1, 1, 1, 0.1, 2), (1, 1, 1, 0.2, 2), (1, 2, 2, 5, 4);
INSERT INTO GoodsMove (MoveID, MoveCode, MoveDate, AddDate, SourceStorageID, DestStorageID, UserID)
  VALUES (1, 'DB-20240305-000001', '2024-03-05 10:00:00', '2024-03-05 10:00:00', 2, 3, 1);
INSERT INTO GoodsMoveDetail (MoveID, GoodsID, StorageID, MoveAmount, Price) VALUES (1, 2, 2, 2, 4);
SQL

admin post stockin 1 >/dev/null
admin post transfer 1 >/dev/null
expect_output $'GoodsID,StorageID,Amount,AvePrice\n1,1,0.3,2\n2,2,3,4\n2,3,2,4' stock
expect_output $'GoodsID,StorageID,Amount,AvePrice\n2,3,2,4' stock --goods 2 --storage 3

# A ledger row whose line vanished is found and removed by the data check.
sqlite3 "$HOME_DIR/Tessary.db" "DELETE FROM StockDetail WHERE GoodsID = 2"
admin check | grep -q '螺母,数据有问题，已修复.' || fail "check did not report the orphan row"
expect_output '检查完成，没有检查到错误!' check
admin rebuild >/dev/null
expect_output $'GoodsID,StorageID,Amount,AvePrice\n1,1,0.3,2\n2,2,-2,0\n2,3,2,0' stock

admin delete transfer 1 >/dev/null
admin delete stockin 1 >/dev/null
expect_output $'GoodsID,StorageID,Amount,AvePrice\n1,1,0,0\n2,2,0,0\n2,3,0,0' stock
[ "$(sqlite3 "$HOME_DIR/Tessary.db" 'SELECT COUNT(*) FROM StockBill') " = "0 " ] || fail "bill header not deleted"

# Failures exit non-zero with a message.
if admin post stockin 99 2>"$WORK/err"; then fail "unknown document accepted"; fi
grep -q '单据不存在' "$WORK/err" || fail "no message for an unknown document"
if admin post invoice 1 2>/dev/null; then fail "unknown kind accepted"; fi
if "$ADMIN" --home "$WORK/empty" stock 2>/dev/null; then fail "missing database accepted"; fi
echo "stock CLI: ok"
