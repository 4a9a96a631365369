#!/usr/bin/env bash
# Installs what is needed, builds, and runs the benchmarks twice: on SQLite and
# on a private PostgreSQL server started here (with its default durability:
# fsync on) and stopped at the end. Arguments go to the benchmark program,
# e.g. --scale 0.1 for a quick run or --only recompute.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
# Optimised, whatever the test command left in the build's settings.
CMAKE_ARGS="-DRETAIL_OPTIMISE_BENCH=ON ${CMAKE_ARGS:-}" TARGETS=retail_bench "$here/scripts/build.sh"

# The server keeps its default durability (fsync on).
. "$here/scripts/private-pg.sh"
# The edit soak restarts this server midway (pg_ctl as the server's owner).
export RETAIL_BENCH_PG_DATA="$pgdir/data" RETAIL_BENCH_PG_CTL="$pgbin/pg_ctl" \
  RETAIL_BENCH_PG_LOG="$pgdir/log"

bench="$here/build/bench/retail_bench"
status=0
echo "=== benchmarks on SQLite ==="
"$bench" --engine sqlite "$@" || status=1
echo "=== benchmarks on PostgreSQL ==="
"$bench" --engine pg --pg-host 127.0.0.1 --pg-port "$port" --pg-user postgres "$@" || status=1
exit $status
