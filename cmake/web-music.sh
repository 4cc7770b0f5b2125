#!/bin/sh
# Copies the music for the web, where it is fetched when first played:
# re-encoded to 64 kbit/s mono when lame is installed, which a phone's
# speaker cannot tell apart and which makes a smaller download.
set -eu
src="$1" out="$2"
rm -rf "$out"
mkdir -p "$out"
for f in "$src"/*.mp3; do
  name="$(basename "$f")"
  if command -v lame >/dev/null 2>&1; then
    lame --quiet --mp3input -m m -b 64 "$f" "$out/$name" || cp "$f" "$out/$name"
  else
    cp "$f" "$out/$name"
  fi
done
touch "$out/.stamp"
