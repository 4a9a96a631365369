#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test twice: on SQLite and on
# a private PostgreSQL server started here and stopped at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/check-layers.sh"
# The tests need no optimiser and no debug information: a build without them,
# compiled in batches, takes a fraction of the program's build.
BUILD_DIR=build-test BUILD_TYPE=Debug \
  CMAKE_ARGS="-DCMAKE_CXX_FLAGS_DEBUG=-O0 -DRETAIL_UNITY=ON" "$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen

# Durability off: tests throw the server away.
PG_OPTIONS="-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200"
. "$here/scripts/private-pg.sh"

cd "$here/build-test"
status=0
echo "=== tests on SQLite ==="
RETAIL_TEST_ENGINE=sqlite ctest --output-on-failure -j"$(nproc)" || status=1
echo "=== tests on PostgreSQL ==="
RETAIL_TEST_ENGINE=pg RETAIL_TEST_PG_HOST=127.0.0.1 RETAIL_TEST_PG_PORT=$port RETAIL_TEST_PG_USER=postgres \
  ctest --output-on-failure -j"$(nproc)" || status=1
exit $status
