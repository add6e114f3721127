#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GoogleTest suites and sim scenarios).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
ctest --preset default "$@"
