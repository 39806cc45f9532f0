#!/usr/bin/env bash
# Cross-builds into build/windows the targets named (distribution: the programs, packed), or
# everything: the programs and the Windows test executables.
set -euo pipefail
cd "$(dirname "$0")/.."
# The toolchain counts only when the build folder is made; given again, CMake warns it is unused.
toolchain=()
[ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
cmake -S . -B build/windows "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build/windows -j"$(nproc)" --target "$@"
else
  cmake --build build/windows -j"$(nproc)"
fi
