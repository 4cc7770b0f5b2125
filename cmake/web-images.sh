#!/bin/sh
# Copies the generated images for the web download. pngquant, when it is
# installed, shrinks each picture to a palette where the result stays close;
# the full-screen backgrounds go without dithering, whose noise would cost
# more than all the rest (their smooth skies band no more than a phone shows).
set -eu
src="$1" out="$2"
rm -rf "$out"
mkdir -p "$out"
cp "$src"/*.png "$out"/
if command -v pngquant >/dev/null 2>&1; then
  for f in "$out"/*.png; do
    case "$(basename "$f")" in
      back_*) dither=--nofs ;;
      *) dither= ;;
    esac
    # Exit codes 98/99 (not smaller, not close enough) keep the original.
    pngquant --force --skip-if-larger --quality 80-100 --speed 3 $dither --ext .png -- "$f" || true
  done
fi
touch "$out/.stamp"
