#!/usr/bin/env bash
# Installs what is needed, builds, and runs the benchmarks twice: on SQLite and
# on a private PostgreSQL server started here (with its default durability:
# fsync on) and stopped at the end. Arguments go to the benchmark program,
# e.g. --scale 0.1 for a quick run or --only recompute.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"

pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
pgdir="$(mktemp -d /tmp/vavretail-bench-pg.XXXXXX)"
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
  "-p $port -k $pgdir -c listen_addresses=127.0.0.1" \
  start >/dev/null

bench="$here/build/bench/retail_bench"
status=0
echo "=== benchmarks on SQLite ==="
"$bench" --engine sqlite "$@" || status=1
echo "=== benchmarks on PostgreSQL ==="
"$bench" --engine pg --pg-host 127.0.0.1 --pg-port "$port" --pg-user postgres "$@" || status=1
exit $status
