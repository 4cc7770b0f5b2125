#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says.
# Fix with: clang-format -i FILE
set -euo pipefail
root="${1:-$(dirname "$0")/../..}"
cd "$root"
mapfile -t files < <(find src tests bench tools -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${files[@]}"
