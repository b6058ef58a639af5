#!/usr/bin/env bash
# Draws the calculator after a calculation into docs/main-window.png (the README's picture):
# builds the drawing tool if needed and renders offscreen, so no display is used.
# QT_SCALE_FACTOR=2 bash scripts/screenshot.sh docs/main-window@2x.png draws it at 200 %.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
configure_and_build debug --target main_window_screenshot
QT_QPA_PLATFORM=offscreen build/debug/tests/ui/main_window_screenshot "${1:-docs/main-window.png}"
echo "wrote ${1:-docs/main-window.png}"
