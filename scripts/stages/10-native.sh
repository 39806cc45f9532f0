#!/usr/bin/env bash
# Native Release build with warnings as errors (the optimiser sees most, and warns most), unit
# and system tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/native -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/native -j"$(nproc)"
ctest --test-dir build/native --output-on-failure -j"$(nproc)"
