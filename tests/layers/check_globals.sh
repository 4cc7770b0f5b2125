#!/usr/bin/env bash
# Counts the mutable global data of the game's folders (everything above
# src/engine) in a built tree and fails above the limit: the game's state
# lives in the Game's parts, and the bindings to those parts are all the
# global data the game should need.
#   check_globals.sh SRC_DIR BUILD_DIR [LIMIT]
# What counts: every object symbol the folders' objects define in a writable
# section (.data*, .bss*, .tdata*, .tbss*), whatever nm's letter for it
# (d/D/b/B, and u/V for the one-per-program copies of inline statics), each
# name once. What does not: .data.rel.ro (vtables, typeinfo and constant
# tables of pointers: read-only once the loader has relocated them); the
# compiler's own symbols (DW.ref.* personality pointers, guard variables,
# which only say a function-local static was built); the sanitizers' own
# (__asan*, __odr_asan*, __ubsan*, __sancov*); and statics of the engine's
# headers emitted into game objects (engine::...): the engine keeps its own.
set -euo pipefail
src="${1:?source folder}"
build="${2:?build folder}"
limit="${3:-10}"
folders=(core progress ui services course meta race autoplay app)
objdir="$build/CMakeFiles/prcore.dir/src"
[ -d "$objdir" ] || { echo "no objects under $objdir: build the tree first"; exit 1; }

objects=()
for dir in "${folders[@]}"; do
  [ -d "$src/$dir" ] || continue
  while IFS= read -r cpp; do
    obj="$objdir/${cpp#"$src"/}.o"
    [ -f "$obj" ] || { echo "missing object $obj"; exit 1; }
    objects+=("$obj")
  done < <(find "$src/$dir" -name '*.cpp' | sort)
done

list=$(for obj in "${objects[@]}"; do
  nm -C --defined-only -f sysv "$obj" | awk -F'|' -v obj="${obj#"$objdir"/}" '
    {
      name = $1; sub(/[ \t]+$/, "", name)
      type = $4; gsub(/[ \t]/, "", type)
      sec = $7; gsub(/[ \t]/, "", sec)
      if (type != "OBJECT" && type != "TLS") next
      if (sec !~ /^\.(data|bss|tdata|tbss)/) next
      if (sec ~ /^\.data\.rel\.ro/) next
      if (name ~ /^DW\.ref\./ || name ~ /^guard variable for /) next
      if (name ~ /^(__asan|__odr_asan|__ubsan|__sancov)/) next
      if (name ~ /^engine::/) next
      sub(/\.o$/, "", obj)
      print name "\t" obj
    }'
done | sort -t$'\t' -k1,1 -u)

count=0
[ -n "$list" ] && count=$(wc -l <<<"$list")
if [ "$count" -gt 0 ]; then
  while IFS=$'\t' read -r name obj; do echo "  $name  ($obj)"; done <<<"$list"
fi
echo "mutable global data of the game's folders: $count (limit $limit)"
if [ "$count" -gt "$limit" ]; then
  echo "too many: put the state in the part of the Game that owns it"
  exit 1
fi
