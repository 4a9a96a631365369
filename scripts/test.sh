#!/usr/bin/env bash
# Installs what is needed, builds the program and the tests (the program as
# scripts/run.sh builds it), compiles each changed source alone (the newest
# first, within a CPU budget: see scripts/compile-check.py), runs every
# test twice (on SQLite and on a private PostgreSQL server started here and
# stopped at the end), starts the program on both engines, and checks that
# nothing was left in the source tree. Prints how long each part took.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
# Each part's wall time and CPU time (user + system): this shell's, its
# finished children's, and the private server's with its finished sessions,
# so a run on a machine of any size tells what a 2-core one will spend.
tick=$(getconf CLK_TCK)
cpu_ticks() {
  local t s
  read -r -a s < /proc/$$/stat
  # Fields 14-17 (from 1): utime stime cutime cstime; the command name
  # (field 2) holds no blank here.
  t=$(( s[13] + s[14] + s[15] + s[16] ))
  if [ -n "${pgdir:-}" ] && [ -r "$pgdir/data/postmaster.pid" ]; then
    local pid
    pid=$(head -n 1 "$pgdir/data/postmaster.pid")
    if [ -r "/proc/$pid/stat" ] && read -r -a s < "/proc/$pid/stat"; then
      t=$(( t + s[13] + s[14] + s[15] + s[16] ))
    fi
  fi
  echo "$t"
}
parts=()
part() {
  local now cpu
  now=$(cpu_ticks)
  cpu=$(( now - part_cpu ))
  parts+=("$(printf '%-22s %5d s wall %7d.%02d s CPU' "$1" "$(( SECONDS - part_start ))" \
    "$(( cpu / tick ))" "$(( cpu % tick * 100 / tick ))")")
  part_start=$SECONDS
  part_cpu=$(cpu_ticks)
}
part_start=$SECONDS
part_cpu=$(cpu_ticks)

"$here/scripts/install-deps.sh"
"$here/scripts/check-layers.sh"
part "install and layers"

# Files a run leaves in the tree, build folders aside (ignored ones too: an
# ignored file is no excuse to write into the tree).
leftovers() {
  git -C "$here" rev-parse --git-dir >/dev/null 2>&1 || return 0
  git -C "$here" status --porcelain --ignored --untracked-files=all -- . ':!build' ':!build-*' |
    grep -E '^(\?\?|!!) ' | sort || true
}
before="$(leftovers)"

# The benchmark only for its set-up test: unoptimised (scripts/bench.sh builds
# it optimised for its timings).
CMAKE_ARGS="-DRETAIL_OPTIMISE_BENCH=OFF ${CMAKE_ARGS:-}" "$here/scripts/build.sh"
part "build"
python3 "$here/scripts/compile-check.py" "$here/build"
part "compile check"

# Durability off: tests throw the server away. No autovacuum either: its
# workers are new server processes, and each new process pays its page faults
# anew (most of a session's cost on a virtual machine) to tidy databases that
# live a second; a test never waits on it, nor on its statistics.
PG_OPTIONS="-c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300"
PG_OPTIONS="$PG_OPTIONS -c autovacuum=off"
# Each statement's memory goes back to the system at its end and is faulted
# in again by the next (and a large block is mapped and unmapped each time):
# up to a tenth of the server's time on a virtual machine, where a page fault is
# dear and each unmapping stops the other cores. The server keeps what it took.
# A new session's private memory is faulted in page by page, a tenth of a
# millisecond each on a virtual machine: in large pages where the system
# lets a program ask for them, a tenth fewer faults.
PG_ENV="MALLOC_TRIM_THRESHOLD_=268435456 MALLOC_TOP_PAD_=16777216 MALLOC_MMAP_THRESHOLD_=33554432"
PG_ENV="$PG_ENV GLIBC_TUNABLES=glibc.malloc.hugetlb=1"
# Each session is a fork of the server that resolved its library calls
# lazily, on the first call in each process: resolved once before the forks,
# the sessions share those pages instead of copying them.
PG_ENV="$PG_ENV LD_BIND_NOW=1"
# In memory where the machine has a memory file system: the tests make and
# drop a few small databases each, and a database copy took a third of the
# time there that it took on a disk.
# (A small one, as some containers mount, would run out: 2 GB free at least.)
PG_ROOT=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ] &&
  [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -gt 2000000 ]; then
  PG_ROOT=/dev/shm
fi
. "$here/scripts/private-pg.sh"

cd "$here/build"
status=0
# A test program spends much of its time off the processor: a form's
# button pressed by a key is let go by a timer (a tenth of a second a press),
# and it waits on its database. On SQLite three programs a core keep the
# cores busy (2 cores: 131 -> 88 s; 6 cores: 57 -> 42 s). On the server
# its sessions are the bound: 8 at least (2 cores: 529 -> 471 s), one more
# than the cores beyond that (12 on 8 cores only made its contention dearer:
# 328 -> 355 s).
cores=$(nproc)
sqlite_jobs=$((3 * cores))
pg_jobs=$((cores + 1 > 8 ? cores + 1 : 8))
echo "=== tests on SQLite ==="
RETAIL_TEST_ENGINE=sqlite ctest --output-on-failure -j"$sqlite_jobs" || status=1
part "tests on SQLite"
echo "=== tests on PostgreSQL ==="
RETAIL_TEST_ENGINE=pg RETAIL_TEST_PG_HOST=127.0.0.1 RETAIL_TEST_PG_PORT=$port RETAIL_TEST_PG_USER=postgres \
  ctest --output-on-failure -j"$pg_jobs" || status=1
part "tests on PostgreSQL"

echo "=== the program starts ==="
"$here/scripts/start-check.sh" SQLite || status=1
"$here/scripts/start-check.sh" PostgreSQL "127.0.0.1:$port" VavRetailMain postgres "" || status=1
part "program start"

after="$(leftovers)"
new="$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | sed '/^$/d')"
if [ -n "$new" ]; then
  echo "The run left files in the source tree:"
  echo "$new"
  status=1
fi

echo "=== time by part ==="
printf '%s\n' "${parts[@]}"
exit $status
