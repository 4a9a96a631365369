# Sourced: starts a private PostgreSQL server in a temporary folder on a
# random local port ($port) and stops it when the calling script exits.
# Extra server settings come in PG_OPTIONS, extra environment for the server
# alone (NAME=value words) in PG_ENV.
pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
# The server's files go under PG_ROOT (/tmp unless set).
pgdir="$(mktemp -d "${PG_ROOT:-/tmp}/vavretail-pg.XXXXXX")"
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
# A random port may be taken by another server: try a few.
for try in 1 2 3 4 5; do
  # shellcheck disable=SC2086
  if "${as_pg[@]}" env ${PG_ENV:-} "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w -o \
    "-p $port -k $pgdir -c listen_addresses=127.0.0.1 ${PG_OPTIONS:-}" \
    start >/dev/null; then
    break
  fi
  if [ "$try" -eq 5 ]; then cat "$pgdir/log" >&2; exit 1; fi
  port=$(( 20000 + RANDOM % 20000 ))
done
