#!/usr/bin/env bash
# The Windows build under Wine: unit tests, and the programs driven through their windows and
# command lines on a virtual display. Screenshots land in build/windows/*.png.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build-windows.sh
source scripts/lib/wine.sh
# This prefix's server and this display only, also when a step fails.
trap 'wine_prefix_end; xvfb_stop' EXIT
wine_prefix "$PWD/build/wineprefix"
xvfb_start
ctest --test-dir build/windows --output-on-failure
ls build/windows/*.png
