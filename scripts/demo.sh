#!/usr/bin/env bash
# The main job on the sample tree: plans the tree and writes ci.bat.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/setup.sh
echo "== building"
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/native -j"$(nproc)" >/dev/null
out=build/demo
rm -rf "$out"
mkdir -p "$out/index"
echo "== planning sample/tree into $out/index (limits: 50 files, 100000000 bytes)"
build/native/planner/Parcelor sample/tree "$out/index" 50 100000000
echo "== ci.bat went to $out/index/ci.bat:"
iconv -f CP932 -t UTF-8 "$out/index/ci.bat"
