#!/usr/bin/env bash
# Every C++ source and header, tests included, as clang-format writes it with .clang-format.
set -euo pipefail
cd "$(dirname "$0")/../.."
# Tracked files and new ones not yet added; what .gitignore leaves out (the builds) stays out.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ ${#files[@]} -gt 0 ] || { echo "format: no C++ file found"; exit 1; }
if clang-format --dry-run -Werror "${files[@]}"; then
  echo "format: ${#files[@]} files as clang-format writes them"
else
  echo "format: run clang-format -i on the files above"
  exit 1
fi
