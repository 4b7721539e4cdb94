#!/usr/bin/env bash
# backup, restore and compact of tessary-admin on a fresh SQLite data folder.
set -euo pipefail
ADMIN=$1
# shellcheck source=cli_support.sh
source "$(dirname "$0")/cli_support.sh"
storages() { db 'SELECT COUNT(*) FROM StorageInfo'; }

admin init >/dev/null
db "INSERT INTO StorageInfo (StorageName) VALUES ('总库'), ('分库')"
before=$(storages)
BACKUP="$WORK/saved/Tessary.db"
admin backup "$BACKUP" | grep -q '^文件备份成功!' || fail "backup did not report success"
[ "$(sqlite3 "$BACKUP" 'PRAGMA integrity_check')" = ok ] || fail "backup is not a sound database"

# An existing file is kept unless --force is given.
if admin backup "$BACKUP" 2>"$WORK/err"; then fail "backup overwrote an existing file"; fi
grep -q -- '--force' "$WORK/err" || fail "no reason for the refusal: $(cat "$WORK/err")"
db "INSERT INTO StorageInfo (StorageName) VALUES ('临时库')"
admin backup "$WORK/later.db" --force >/dev/null

admin restore "$BACKUP" >"$WORK/out" || fail "restore: $(cat "$WORK/out")"
grep -q '^数据恢复完毕,请重新登录系统!$' "$WORK/out" || fail "restore: $(cat "$WORK/out")"
[ "$(storages)" = "$before" ] || fail "restored database has $(storages) storages, expected $before"
kept=$(sed -n 's/^恢复前的数据库已保存为 //p' "$WORK/out")
[ "$(sqlite3 "$kept" 'SELECT COUNT(*) FROM StorageInfo')" = $((before + 1)) ] || fail "database before the restore not kept"

if admin restore "$WORK/missing.db" 2>"$WORK/err"; then fail "missing file restored"; fi
grep -q '您输入的备份文件不存在' "$WORK/err" || fail "missing file: $(cat "$WORK/err")"

[ "$(admin compact)" = '数据库压缩成功!' ] || fail "compact"
[ "$(storages)" = "$before" ] || fail "compact lost rows"
echo "maintenance CLI: ok"
