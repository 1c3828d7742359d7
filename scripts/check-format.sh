#!/usr/bin/env bash
# Checks every C++ source and header of the tree against the committed .clang-format and names
# each file that differs. With --fix, formats them in place instead.
# Run from anywhere; needs clang-format (setup.sh installs it) and git.
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "check-format: the files above differ from .clang-format; bash scripts/check-format.sh --fix" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
