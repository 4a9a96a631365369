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
# shellcheck disable=SC2086
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-} >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"${JOBS:-$(nproc)}" ${targets[@]+"${targets[@]}"}
