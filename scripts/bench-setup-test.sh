#!/usr/bin/env bash
# The benchmark's set-up on the engine the tests run on (RETAIL_TEST_ENGINE):
# its fixture, maintenance and reader login, at a tiny size, once each, so a
# change the benchmark does not follow is seen here and not at the next
# whole benchmark run. The ledger's paths too (the vouchers' Adds and saves
# checked against their references): a change to how vouchers are written
# breaks them first.
set -euo pipefail
bench="$1"
args=(--scale 0.001 --repeat 1 --only reports,ledger)
if [ "${RETAIL_TEST_ENGINE:-sqlite}" = pg ]; then
  args+=(--engine pg --pg-host "${RETAIL_TEST_PG_HOST:-127.0.0.1}"
    --pg-port "${RETAIL_TEST_PG_PORT:-5432}" --pg-user "${RETAIL_TEST_PG_USER:-postgres}")
  [ -n "${RETAIL_TEST_PG_PASSWORD:-}" ] && args+=(--pg-password "$RETAIL_TEST_PG_PASSWORD")
else
  args+=(--engine sqlite)
fi
# Its output is long; only a failure's end is worth showing.
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
if ! "$bench" "${args[@]}" >"$out" 2>&1; then
  tail -n 30 "$out"
  exit 1
fi
