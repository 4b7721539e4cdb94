#!/usr/bin/env bash
# End-to-end check of "tessary-admin import partners" on workbooks saved by a spreadsheet program.
set -euo pipefail
ADMIN=$1
FIXTURES=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HOME_DIR="$WORK/home"
admin() { "$ADMIN" --home "$HOME_DIR" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
sql() { sqlite3 "$HOME_DIR/Tessary.db" "$1"; }

admin init >/dev/null
out=$(admin import partners --kind 1 --group "华东 供应商" "$FIXTURES/partners.xlsx") || fail "xlsx import exited with $?"
[ "$out" = "已导入供应商资料: 3 条" ] || fail "xlsx import printed: $out"
[ "$(sql "SELECT COUNT(*) FROM CustomerGroup WHERE GroupName = '华东 供应商' AND CustomerKind = 1 AND ParentGroupID = 0")" = 1 ] \
  || fail "the group was not created"
[ "$(sql "SELECT ContactPhone FROM CustomerInfo WHERE CustomerName = '上海恒昌五金有限公司' AND CustomerKind = 1")" = 13800138000 ] \
  || fail "the phone number was not imported as text"

# The same group is found again; the legacy format reads the same rows.
out=$(admin import partners --kind 1 --group "华东 供应商" "$FIXTURES/partners.xls")
[ "$out" = "已导入供应商资料: 3 条" ] || fail "xls import printed: $out"
# Besides the default group of each kind, one group.
[ "$(sql "SELECT COUNT(*) FROM CustomerGroup")" = 4 ] || fail "a second group was created"
[ "$(sql "SELECT COUNT(*) FROM CustomerInfo WHERE CustomerKind = 1")" = 6 ] || fail "expected 6 suppliers"

# A bad row: the message names the row and column, exit 1, and neither the rows nor the new group stay.
if err=$(admin import partners --kind 2 --group 批发客户 "$FIXTURES/partners-bad.xlsx" 2>&1); then fail "bad workbook accepted"; fi
case "$err" in *"第 3 行 C 列（联系电话）"*) ;; *) fail "bad workbook message: $err" ;; esac
[ "$(sql "SELECT COUNT(*) FROM CustomerInfo WHERE CustomerKind = 2")" = 0 ] || fail "rows of the bad workbook were kept"
[ "$(sql "SELECT COUNT(*) FROM CustomerGroup WHERE GroupName = '批发客户'")" = 0 ] || fail "the group of the failed import was kept"

# A damaged file is refused.
head -c 2000 "$FIXTURES/partners.xlsx" > "$WORK/cut.xlsx"
if err=$(admin import partners --kind 3 --group 往来 "$WORK/cut.xlsx" 2>&1); then fail "damaged workbook accepted"; fi
case "$err" in *"已损坏或不完整"*) ;; *) fail "damaged workbook message: $err" ;; esac

# Wrong arguments: usage and exit 2.
set +e
admin import partners --kind 4 --group x "$FIXTURES/partners.csv" 2>/dev/null; [ $? -eq 2 ] || fail "kind 4 accepted"
admin import partners --kind 1 "$FIXTURES/partners.csv" 2>/dev/null; [ $? -eq 2 ] || fail "missing group accepted"
admin import nothing 2>/dev/null; [ $? -eq 2 ] || fail "unknown import accepted"
set -e
echo "import CLI checks passed"
