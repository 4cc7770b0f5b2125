#!/usr/bin/env bash
# Fails when a source folder includes a folder above it. The order, from the
# bottom: engine, core, progress, ui, services, course, meta, race, autoplay, app.
set -euo pipefail
src="${1:-$(dirname "$0")/../../src}"
order=(engine core progress ui services course meta race autoplay app)
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done
bad=0
for dir in "${order[@]}"; do
  [ -d "$src/$dir" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    inc=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
    [ -n "${rank[$inc]+x}" ] || continue
    if [ "${rank[$inc]}" -gt "${rank[$dir]}" ]; then
      echo "layer order broken: ${file#"$src"/} includes $inc/ (above $dir/)"
      bad=1
    fi
  done < <(grep -rHE '^#include "[a-z]+/' "$src/$dir" || true)
done
# Every folder must have a place in the order.
for d in "$src"/*/; do
  name=$(basename "$d")
  [ -n "${rank[$name]+x}" ] || { echo "folder src/$name has no place in the layer order"; bad=1; }
done
exit $bad
