#!/usr/bin/env bash
# Each fuzz target for a few seconds on its corpus, with address and undefined-behaviour checks.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-8}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DNC_FUZZ=ON \
  -DNC_SANITIZE=ON >/dev/null
targets=$(cd tests/fuzz && ls ./*Fuzz.cpp | sed 's|^\./||; s/\.cpp$//')
# shellcheck disable=SC2086
cmake --build build/fuzz -j"$(nproc)" --target $targets
status=0
for target in $targets; do
  work=build/fuzz/corpus-$target
  mkdir -p "$work" build/fuzz/crashes
  log=build/fuzz/$target.log
  if build/fuzz/tests/fuzz/"$target" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix=build/fuzz/crashes/"$target"- "$work" tests/fuzz/corpus/"$target" >"$log" 2>&1; then
    echo "fuzz $target: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$') runs in $seconds s, no crash"
  else
    echo "fuzz $target: CRASH"
    tail -n 40 "$log"
    status=1
  fi
done
exit $status
