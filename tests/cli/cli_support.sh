# Sourced by the command-line tests after ADMIN is set: a data folder in a temporary directory
# removed on exit, and the helpers the tests share.
command -v pdftotext >/dev/null || { echo "FAIL: pdftotext is missing: install poppler-utils (scripts/install-deps.sh)" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HOME_DIR="$WORK/home"
admin() { "$ADMIN" --home "$HOME_DIR" "$@"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
db() { sqlite3 "$HOME_DIR/Tessary.db" "$@"; }
