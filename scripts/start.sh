#!/usr/bin/env bash
# Starts the built program on an application folder (the first argument,
# default ~/.local/share/vavretail); further arguments go to the program. A
# new folder gets the embedded engine and a main database name, in a Sql.txt
# readable by its owner only; the folder (and any it makes above it) is its
# owner's alone, and so is an application folder made before.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
folder="${1:-$HOME/.local/share/vavretail}"
[ $# -gt 0 ] && shift
(umask 077 && mkdir -p "$folder")
# An application folder of an earlier start (it holds Sql.txt) is closed too.
if [ -f "$folder/Sql.txt" ] && [ -O "$folder" ]; then chmod 0700 "$folder"; fi
"$here/scripts/new-sql-txt.sh" "$folder"
exec "$here/${BUILD_DIR:-build}/src/vavretail" --data "$folder" "$@"
