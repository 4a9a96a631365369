#!/usr/bin/env bash
# Installs what is needed, builds the program alone (the test command builds
# the same program, with the tests beside it, and starts it), and starts it on
# the embedded engine. The application folder is the first argument (default:
# ~/.local/share/vavretail).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
TARGETS=vavretail "$here/scripts/build.sh"
exec "$here/scripts/start.sh" "$@"
