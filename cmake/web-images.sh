#!/bin/sh
# Copies the generated images for the web download: pngquant shrinks each
# picture to a palette when it is installed and the result stays close.
set -eu
src="$1" out="$2"
rm -rf "$out"
mkdir -p "$out"
cp "$src"/*.png "$out"/
if command -v pngquant >/dev/null 2>&1; then
  pngquant --force --skip-if-larger --quality 80-100 --speed 3 --ext .png -- "$out"/*.png || true
fi
touch "$out/.stamp"
