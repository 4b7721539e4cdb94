#!/usr/bin/env bash
# Every command and import kind answers --help with its usage and touches no data folder.
set -euo pipefail
ADMIN=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

top=$("$ADMIN" --help)
for listed in "import 种类" "import goods" "import opening" "import partners" "demo [--goods N]" "report list | 报表名称"; do
  case "$top" in *"$listed"*) ;; *) fail "--help does not list '$listed'" ;; esac
done

while IFS='|' read -r command expected; do
  home="$WORK/home"
  # shellcheck disable=SC2086
  out=$("$ADMIN" --home "$home" $command --help) || fail "'$command --help' exited with $?"
  case "$out" in "用法: "*"$expected"*) ;; *) fail "'$command --help' printed: $out" ;; esac
  [ ! -e "$home" ] || fail "'$command --help' created $(find "$home" | head -3)"
done <<'TABLE'
demo|demo [--goods N]
init|init
make-template|make-template
print|print
report|report list | 报表名称 [--from 日期]
stock|stock
rebuild|rebuild
check|check
delete|delete
backup|backup 文件 [--force]
restore|restore 文件
compact|compact
import|import partners
import goods|import goods
import opening|import opening
import partners|import partners
TABLE
echo "help CLI OK"
