#!/usr/bin/env bash
# Starts the built program on an application folder (the first argument,
# default ~/.local/share/vavretail); further arguments go to the program. A
# new folder gets the embedded engine and a main database name, in a Sql.txt
# readable by its owner only.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/.local/share/vavretail}"
[ $# -gt 0 ] && shift
mkdir -p "$folder"
"$here/scripts/new-sql-txt.sh" "$folder"
exec "$here/${BUILD_DIR:-build}/src/vavretail" --data "$folder" "$@"
