#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: on SQLite and on
# a private PostgreSQL server started here and stopped at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/check-layers.sh"
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
pgdir="$(mktemp -d /tmp/vavretail-pg.XXXXXX)"
port=$(( 20000 + RANDOM % 20000 ))
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  # The server refuses to run as root.
  chown postgres "$pgdir"
  as_pg=(runuser -u postgres --)
fi
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -A trust -U postgres -E UTF8 --no-sync >/dev/null
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w -o \
  "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null

cd "$here/build"
status=0
echo "=== tests on SQLite ==="
RETAIL_TEST_ENGINE=sqlite ctest --output-on-failure -j"$(nproc)" || status=1
echo "=== tests on PostgreSQL ==="
RETAIL_TEST_ENGINE=pg RETAIL_TEST_PG_HOST=127.0.0.1 RETAIL_TEST_PG_PORT=$port RETAIL_TEST_PG_USER=postgres \
  ctest --output-on-failure -j"$(nproc)" || status=1
exit $status
