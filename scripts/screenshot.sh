#!/usr/bin/env bash
# Draws the README's pictures offscreen, so no display is used, from the fixed preferences file
# tests/data/screenshot.plist: the calculator after a calculation into docs/main-window.png and
# the map, rotator, Sun & Moon, Score Log and Spots windows into docs/ (the spots come from a
# node of the drawing tool's own on 127.0.0.1). Builds the drawing tool first.
# With a file name it draws the calculator alone into that file:
# QT_SCALE_FACTOR=2 bash scripts/screenshot.sh docs/main-window@2x.png draws it at 200 %.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
configure_and_build debug --target window_screenshots
export QT_QPA_PLATFORM=offscreen
if [ $# -gt 0 ]; then
    build/debug/tests/ui/window_screenshots tests/data/screenshot.plist "$1"
else
    build/debug/tests/ui/window_screenshots tests/data/screenshot.plist docs/main-window.png docs
fi
