#!/usr/bin/env bash
# Fails when a source folder includes a folder above it. The order, from the
# bottom: engine, core, progress, ui, services, course, meta, race, autoplay, app.
# The engine's subfolders (render, audio, physics, platform, video, runner)
# are one layer; each must be a known group, and every engine include must
# name a file where it is.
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
# The engine is one layer grouped by concern; a new group is named here and
# in DESIGN.md's map before it holds files.
engine_groups=(render audio physics platform video runner)
for d in "$src"/engine/*/; do
  [ -d "$d" ] || continue
  name=$(basename "$d")
  [[ " ${engine_groups[*]} " == *" $name "* ]] || {
    echo "folder src/engine/$name is not one of the engine's groups (${engine_groups[*]})"
    bad=1
  }
done
# Every engine header included anywhere is where its path says: the browser's
# own files are built only by the web build, so a path left behind by a
# move would go unseen by the native one.
root="$(dirname "$src")"
while IFS= read -r line; do
  file="${line%%:*}"
  inc=$(sed -E 's/.*#include "(engine\/[^"]+)".*/\1/' <<<"$line")
  [ -f "$src/$inc" ] || [ -f "$root/tests/$inc" ] || {
    echo "${file#"$root"/} includes $inc, which is not there"
    bad=1
  }
done < <(grep -rHE '^#include "engine/' "$src" "$root/tests" "$root/bench" "$root/tools" "$root/server" 2>/dev/null || true)
exit $bad
