#!/usr/bin/env bash
# Cross-builds the three programs and the Windows test executables into build/windows.
set -euo pipefail
cd "$(dirname "$0")/.."
# The toolchain counts only when the build folder is made; given again, CMake warns it is unused.
toolchain=()
[ -f build/windows/CMakeCache.txt ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake)
cmake -S . -B build/windows "${toolchain[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows -j"$(nproc)"
