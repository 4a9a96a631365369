#!/usr/bin/env bash
# Configures and builds with Ninja into BUILD_DIR (build/ unless set), as
# BUILD_TYPE (RelWithDebInfo unless set); further cmake options in CMAKE_ARGS.
# TARGETS names the targets to build, separated by blanks (all unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build}"
# The compiler cache keys on paths relative to this folder, so another clone
# or work tree of the same sources finds what this one compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(pwd)}" CCACHE_NOHASHDIR=1
# On a miss the cache takes the headers from the compiler's own dependency
# list rather than preprocessing each file a second time (a sixth of a cold
# build's CPU); another clone still finds what this one compiled.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# Clang unless a compiler is named (CXX): a cold build of everything on two
# cores took it 1,320 CPU seconds against GCC's 2,350-2,480, the tests at -O0
# and the optimised program alike (1,086 since clang precompiles the Qt
# headers, on two cores beside a busy machine).
compiler=()
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
  compiler=(-DCMAKE_CXX_COMPILER="$(command -v clang++)")
fi
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  ${compiler[@]+"${compiler[@]}"} ${CMAKE_ARGS:-} >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"${JOBS:-$(nproc)}" ${targets[@]+"${targets[@]}"}
