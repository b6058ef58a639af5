#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
configure_and_build debug
ctest --preset debug
