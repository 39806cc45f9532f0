#!/usr/bin/env bash
# Hostile trees under Wine: ci.bat and cm.bat run by the command interpreter over folder names
# that mean something to it, and folders past the old path limit.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build-windows.sh
source scripts/lib/wine.sh
# This prefix's server and this display only, also when a step fails.
trap 'wine_prefix_end; xvfb_stop' EXIT
wine_prefix "$PWD/build/wineprefix"
xvfb_start
wine build/windows/tests/hostile/hostile_tests.exe --gtest_output=xml:build/windows/hostile.xml
grep -o 'hostile_names" value="[0-9]*"' build/windows/hostile.xml | sed 's/.*value=/hostile names tried: /'
