#!/usr/bin/env bash
# Starts the built program as scripts/start.sh does, on a new application
# folder, and checks that it reaches its first window and ends by itself with
# status 0 and no error on stderr. Usage: start-check.sh NAME [SQL.TXT LINE...]
# (the lines of a Sql.txt to start from; none: the embedded engine's default).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
name="$1"
shift
folder="$(mktemp -d /tmp/vavretail-start.XXXXXX)"
trap 'rm -rf "$folder"' EXIT
if [ $# -gt 0 ]; then
  umask 077
  printf '%s\r\n' "$@" > "$folder/Sql.txt"
fi
status=0
QT_QPA_PLATFORM=offscreen "$here/scripts/start.sh" "$folder" --quit-after-start \
  > "$folder/stdout" 2> "$folder/stderr" < /dev/null || status=$?
if [ "$status" -ne 0 ] || ! grep -q '^Started: ' "$folder/stdout" ||
  grep -qiE 'error|critical|fatal|cannot|could not|failed' "$folder/stderr"; then
  echo "start on $name: FAILED (exit status $status)"
  cat "$folder/stdout" "$folder/stderr"
  exit 1
fi
echo "start on $name: $(grep '^Started: ' "$folder/stdout")"
[ -f "$folder/Sql.txt" ] || { echo "start on $name: no Sql.txt left in the folder"; exit 1; }
