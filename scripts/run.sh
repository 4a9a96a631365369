#!/usr/bin/env bash
# Installs what is needed, builds the program alone (the test command builds
# the tests and scripts/bench.sh the benchmarks), and starts it on the embedded
# engine. The application folder is the first argument (default: a new
# folder under ~/.local/share/vavretail).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
TARGETS=vavretail "$here/scripts/build.sh"
folder="${1:-$HOME/.local/share/vavretail}"
mkdir -p "$folder"
# A new folder gets the embedded engine and a main database name.
"$here/scripts/new-sql-txt.sh" "$folder"
exec "$here/build/src/vavretail" --data "$folder"
