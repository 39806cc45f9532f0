#!/usr/bin/env bash
# Hostile trees under Wine: ci.bat and cm.bat run by the command interpreter over folder names
# that mean something to it or that code page 932 cannot hold, folders past the old path limit,
# two checkers on one summary log, a tree past the walk's old table of 80,000 folders (made in
# /dev/shm), and a full disk under the index folder (a small tmpfs, when we may mount one).
set -euo pipefail
cd "$(dirname "$0")/../.."
bash scripts/build-windows.sh
source scripts/lib/wine.sh
full="$PWD/build/fulldisk"
mkdir -p "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k,mode=0777 tmpfs "$full" 2>/dev/null; then
  head -c 1M /dev/zero >"$full/filler" 2>/dev/null || true
  export NC_FULL_DISK="$full"
else
  echo "no tmpfs mount here: the full-disk case is skipped"
fi
# This prefix's server, this display and this mount only, also when a step fails.
trap 'wine_prefix_end; xvfb_stop; if [ -n "${NC_FULL_DISK:-}" ]; then umount "$full" || true; fi' EXIT
wine_prefix
xvfb_start
wine build/windows/tests/hostile/hostile_tests.exe --gtest_output=xml:build/windows/hostile.xml
grep -o 'hostile_names" value="[0-9]*"' build/windows/hostile.xml |
  sed 's/.*value="\([0-9]*\)"/hostile names tried: \1/'
