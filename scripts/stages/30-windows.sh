#!/usr/bin/env bash
# The Windows build under Wine: unit tests, and the programs driven through their windows and
# command lines on a virtual display; then the windows again on a screen smaller than they are,
# in a prefix without the project's font set-up (a wider fallback font), and at 150 % scaling
# (144 DPI) in a prefix of its own. Screenshots land in build/windows/*.png,
# named with the DPI and the screen size.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build-windows.sh
source scripts/lib/wine.sh
# This prefix's server and this display only, also when a step fails.
trap 'wine_prefix_end; xvfb_stop' EXIT
wine_prefix
xvfb_start
ctest --test-dir build/windows --output-on-failure

# The tests that open the windows, lay them out and take their pictures.
windows=(--gtest_brief=1 '--gtest_filter=*Window.Opens*:*Window.TheButton*:*Window.EachClick*')

# A new display needs the prefix's programs, and so its server, ended first.
restart_display() {
  wineserver -w
  xvfb_stop
  xvfb_start "$1"
}

echo "windows on a 1024x768 screen"
restart_display 1024x768
wine build/windows/tests/wine/window_tests.exe "${windows[@]}"

echo "windows in a wider fallback font"
wineserver -w
wine_prefix_fallback_font "$PWD/build/wineprefix-fallback"
restart_display 1400x900
NC_TEST_WIDER_FONT=1 wine build/windows/tests/win32/win32_tests.exe --gtest_brief=1 \
  --gtest_filter='Win32Ui.*'
NC_TEST_WIDER_FONT=1 wine build/windows/tests/wine/window_tests.exe \
  "${windows[@]}"

echo "windows at 144 DPI"
wineserver -w
wine_prefix_at_dpi "$PWD/build/wineprefix-144dpi" 144
export NC_TEST_DPI=144
restart_display 2560x1440
wine build/windows/tests/win32/win32_tests.exe --gtest_brief=1 --gtest_filter='Win32Ui.*'
wine build/windows/tests/wine/window_tests.exe "${windows[@]}"
ls build/windows/*.png
