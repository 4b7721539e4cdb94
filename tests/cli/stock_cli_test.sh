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

# Balances that drifted from the ledger: found with both figures (exit 1, plain check included),
# then recomputed by --repair; a missing balance row counts as a difference too.
run_code() { set +e; admin "$@" >"$WORK/out" 2>&1; local code=$?; set -e; echo "$code"; }
expect_output '库存与库存流水一致' check --balances
sqlite3 "$HOME_DIR/Tessary.db" "UPDATE GoodsStock SET Amount = 7 WHERE GoodsID = 2 AND StorageID = 2;
                                DELETE FROM GoodsStock WHERE GoodsID = 1"
for command in "check --balances" "check"; do
  [ "$(run_code $command)" = 1 ] || fail "$command: drift not reported by the exit code: $(cat "$WORK/out")"
  grep -q '^库存与流水不符: 螺母(编号 2) .*(编号 2): 库存 7，流水合计 3$' "$WORK/out" || fail "$command: $(cat "$WORK/out")"
  grep -q '^库存与流水不符: 螺丝(编号 1) .*: 库存 无记录，流水合计 0.3$' "$WORK/out" || fail "$command: $(cat "$WORK/out")"
  ! grep -q '没有检查到错误' "$WORK/out" || fail "$command claims no errors"
done
[ "$(run_code check --repair)" = 0 ] || fail "repair: $(cat "$WORK/out")"
[ "$(grep -c '^已重算: ' "$WORK/out")" = 2 ] && grep -q '^库存与库存流水一致$' "$WORK/out" || fail "repair: $(cat "$WORK/out")"
expect_output $'GoodsID,StorageID,Amount,AvePrice\n1,1,0.3,2\n2,2,3,4\n2,3,2,4' stock
expect_output '库存与库存流水一致' check --balances --repair
[ "$(run_code check --balance)" = 2 ] || fail "unknown option accepted"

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

db() { sqlite3 "$HOME_DIR/Tessary.db" "$@"; }
expect_failure() {   # expected text in the error output, then the command
  local expected=$1; shift
  if admin "$@" >/dev/null 2>"$WORK/err"; then fail "$* succeeded"; fi
  grep -q -- "$expected" "$WORK/err" || fail "$*: no '$expected' in: $(cat "$WORK/err")"
}

# A bill without lines is not reported as posted; its old ledger rows are removed and said so.
db "INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, StockDate, UserID, StorageID)
      VALUES (2, 'RK-01-20240306-000001', 1, '2024-03-06 09:00:00', 1, -99);
    INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (2, 1, 1, 4, 2), (2, 2, 1, 1, 1);"
admin post stockin 2 >/dev/null
db "DELETE FROM StockDetail WHERE StockBillID = 2"
expect_failure '未记账: stockin 2 没有明细行，已删除其原有库存流水 2 条' post stockin 2
[ "$(db 'SELECT COUNT(*) FROM StockHistory WHERE PrikeyID = 2')" = 0 ] || fail "old ledger rows of the empty bill kept"

# A bill without a kind, or of a kind not in the kind table, is refused: no ledger rows of type 10.
db "INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (2, 1, 1, 4, 2);
    UPDATE StockBill SET StockTypeID = NULL WHERE StockBillID = 2"
expect_failure '没有入库类型，不能记账' post stockin 2
db "UPDATE StockBill SET StockTypeID = 8 WHERE StockBillID = 2"
expect_failure '入库类型 8 不在入库类型表中' post stockin 2
[ "$(db 'SELECT COUNT(*) FROM StockHistory WHERE PrikeyID = 2')" = 0 ] || fail "bill of an unknown kind posted"

# The data check reports every repair, also a ledger row of type 10 whose goods no longer exists.
db "INSERT INTO StockHistory (OperTypeID, PrikeyID, DetailID, GoodsID, StorageID, Amount, Price)
      VALUES (10, 77, 777, 99, 1, 1, 1)"
expect_output $'商品(编号 99，已不存在),数据有问题，已修复.\n已删除无效流水: 1 条' check

# Eight workstations delete the same bill at once: exactly one succeeds.
concurrent_deletes() {   # home folder, bill number
  local home=$1 id=$2 i ok=0 gone=0
  for i in 1 2 3 4 5 6 7 8; do
    "$ADMIN" --home "$home" delete stockin "$id" >"$WORK/del$i.out" 2>"$WORK/del$i.err" &
  done
  wait
  for i in 1 2 3 4 5 6 7 8; do
    grep -q '已删除' "$WORK/del$i.out" && ok=$((ok + 1))
    grep -q '单据不存在' "$WORK/del$i.err" && gone=$((gone + 1))
  done
  [ "$ok" = 1 ] && [ "$gone" = 7 ] || fail "concurrent deletes: $ok succeeded, $gone found the bill gone ($(cat "$WORK"/del*.err))"
}
db "UPDATE StockBill SET StockTypeID = 1 WHERE StockBillID = 2"
admin post stockin 2 >/dev/null
concurrent_deletes "$HOME_DIR" 2

# Files that are not a Tessary database are refused and left exactly as they were.
mkdir -p "$WORK/zero" "$WORK/foreign"
: >"$WORK/zero/Tessary.db"
sqlite3 "$WORK/foreign/Tessary.db" "CREATE TABLE Invoices (No INTEGER); INSERT INTO Invoices VALUES (1);"
for dir in zero foreign; do
  before=$(md5sum <"$WORK/$dir/Tessary.db")
  for command in stock check init; do
    if "$ADMIN" --home "$WORK/$dir" $command >/dev/null 2>"$WORK/err"; then fail "$dir: $command accepted"; fi
    grep -q '不是 Tessary 数据库\|是空的' "$WORK/err" || fail "$dir: $command: $(cat "$WORK/err")"
  done
  [ "$(md5sum <"$WORK/$dir/Tessary.db")" = "$before" ] || fail "$dir: database file changed"
  [ ! -e "$WORK/$dir/Tessary.db-wal" ] || fail "$dir: database file opened for writing"
done

# A Driver the program does not know is refused, naming the accepted values; no database is made.
mkdir -p "$WORK/typo"
printf '[Database]\nDriver=POSTGRE\n' >"$WORK/typo/Tessary.ini"
for command in stock init; do
  if "$ADMIN" --home "$WORK/typo" $command 2>"$WORK/err"; then fail "unknown driver accepted by $command"; fi
  grep -q 'Driver=POSTGRE 无效，可用的值: SQLITE, PSQL' "$WORK/err" || fail "no driver message: $(cat "$WORK/err")"
done
[ ! -e "$WORK/typo/Tessary.db" ] || fail "unknown driver created a database"

# Demo sizes are bounded, failures end as messages, and a database with goods is refused.
for sizes in "--goods 2147483647" "--bills 10000001" "--days 3000000"; do
  set +e; "$ADMIN" --home "$WORK/demo" demo $sizes >/dev/null 2>"$WORK/err"; code=$?; set -e
  [ "$code" = 1 ] && grep -q '演示数据' "$WORK/err" || fail "demo $sizes: exit $code, $(cat "$WORK/err")"
done
[ ! -e "$WORK/demo/Tessary.db" ] || fail "refused demo created a database"
users=$(db 'SELECT COUNT(*) FROM UserInfo')
expect_failure '演示数据只能写入新建的空数据库' demo --goods 5 --bills 5
[ "$(db 'SELECT COUNT(*) FROM UserInfo')" = "$users" ] || fail "demo added users to a real database"

# A read-only data folder: reading works, writing says why it cannot.
mkdir -p "$WORK/ro"
cp "$HOME_DIR/Tessary.db" "$WORK/ro/"
chmod 755 "$WORK" "$WORK/ro"; chmod 644 "$WORK/ro/Tessary.db"
if [ "$(id -u)" = 0 ]; then
  # root writes anywhere: read as nobody, with a copy of the tool it can reach.
  install -m 755 "$ADMIN" "$WORK/tessary-admin"
  ADMIN_RO="$WORK/tessary-admin"
  as_reader() { setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"; }
else
  ADMIN_RO="$ADMIN"
  chmod a-w "$WORK/ro" "$WORK/ro/Tessary.db"
  as_reader() { "$@"; }
fi
before=$(md5sum <"$WORK/ro/Tessary.db")
expected=$(admin stock)
[ "$(as_reader "$ADMIN_RO" --home "$WORK/ro" stock)" = "$expected" ] || fail "stock in a read-only folder"
for command in "post stockin 1" "check" "rebuild"; do
  if as_reader "$ADMIN_RO" --home "$WORK/ro" $command >/dev/null 2>"$WORK/err"; then fail "$command wrote to a read-only folder"; fi
  grep -q '只读' "$WORK/err" || fail "$command: $(cat "$WORK/err")"
done
[ "$(md5sum <"$WORK/ro/Tessary.db")" = "$before" ] || fail "read-only database changed"
chmod -R u+w "$WORK/ro"

# PostgreSQL: an empty database is refused by every command but init; concurrent deletes again.
if [ -n "${TESSARY_TEST_PG:-}" ] && command -v psql >/dev/null; then
  SCHEMA="cli_$$_$RANDOM"
  pg() { psql "$TESSARY_TEST_PG" -v ON_ERROR_STOP=1 -qtAc "$@"; }
  pg "CREATE SCHEMA $SCHEMA"
  trap 'pg "DROP SCHEMA IF EXISTS '"$SCHEMA"' CASCADE" >/dev/null 2>&1 || true; rm -rf "$WORK"' EXIT
  conn() { sed -n "s/.*$1=\([^ ]*\).*/\1/p" <<<"$TESSARY_TEST_PG"; }
  mkdir -p "$WORK/pg"
  printf '[Database]\nDriver=PSQL\nHost=%s\nPort=%s\nName=%s\nUser=%s\nSchema=%s\n' \
    "$(conn host)" "$(conn port)" "$(conn dbname)" "$(conn user)" "$SCHEMA" >"$WORK/pg/Tessary.ini"
  tables() { pg "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = '$SCHEMA'"; }
  for command in stock check; do
    if "$ADMIN" --home "$WORK/pg" $command >/dev/null 2>"$WORK/err"; then fail "empty PostgreSQL database accepted by $command"; fi
    grep -q '没有 Tessary 的数据表' "$WORK/err" || fail "pg $command: $(cat "$WORK/err")"
  done
  [ "$(tables)" = 0 ] || fail "tables created in an empty PostgreSQL database"
  # init makes the schema in an empty database only, not beside another program's tables.
  pg "CREATE TABLE $SCHEMA.Invoices (No INTEGER)"
  if "$ADMIN" --home "$WORK/pg" init >/dev/null 2>"$WORK/err"; then fail "init beside foreign tables"; fi
  grep -q '已有其他数据表' "$WORK/err" || fail "pg init: $(cat "$WORK/err")"
  [ "$(tables)" = 1 ] || fail "init wrote into a database of another program"
  pg "DROP TABLE $SCHEMA.Invoices"
  "$ADMIN" --home "$WORK/pg" init >/dev/null
  pg "SET search_path TO $SCHEMA;
      INSERT INTO GoodsInfo (GoodsID, GoodsName, IsValid) VALUES (1, '螺丝', 1);
      INSERT INTO StockBill (StockBillID, StockBillCode, StockTypeID, StockDate, UserID, StorageID)
        VALUES (1, 'RK-01-20240305-000001', 1, '2024-03-05 09:00:00', 1, -99);
      INSERT INTO StockDetail (StockBillID, GoodsID, StorageID, Amount, UnitPrice) VALUES (1, 1, 1, 3, 2);"
  "$ADMIN" --home "$WORK/pg" post stockin 1 >/dev/null
  concurrent_deletes "$WORK/pg" 1
  [ "$(pg "SELECT COUNT(*) FROM $SCHEMA.StockHistory")" = 0 ] || fail "pg: ledger rows left after the delete"
fi
echo "stock CLI: ok"
