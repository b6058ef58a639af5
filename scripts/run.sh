#!/usr/bin/env bash
# Installs what is missing, builds the application and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
configure_and_build release --target loxalon
exec build/release/src/app/loxalon "$@"
