#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GoogleTest suites and sim scenarios,
# the same suites under ASan + UBSan, each fuzz target for 30 s, and the crash test.
# Usage: scripts/test.sh [--quick] [CTEST ARGS...]   --quick: the normal suite only.
set -euo pipefail
cd "$(dirname "$0")/.."
quick=0
if [ "${1:-}" = "--quick" ]; then quick=1; shift; fi
bash scripts/setup.sh
cores=$(nproc)
build_jobs=$(( cores < 4 ? cores : 4 ))
test_jobs=$(( cores < 6 ? cores : 6 ))
started=$SECONDS
step() { echo "== test.sh: $1 ($(( SECONDS - started )) s so far)"; }

step "normal suite"
ctest --preset default -j "$test_jobs" "$@"
[ "$quick" = 1 ] && exit 0

step "ASan + UBSan build and suite"
[ -f build-debug/CMakeCache.txt ] || cmake --preset debug > /dev/null
cmake --build --preset debug -j "$build_jobs" > /dev/null
ctest --preset debug -j "$test_jobs" "$@"

step "fuzz targets, 30 s each"
bash scripts/fuzz.sh all 30

step "crash test"
python3 scripts/crash-test.py

step "done"
