#!/bin/sh
# Installs the peer ADIF parser from the npm registry into bench/exchange/peer (ignored by git).
set -e
cd "$(dirname "$0")"
npm install --prefix peer --no-audit --no-fund --no-save adif-parser-ts@0.7.7
