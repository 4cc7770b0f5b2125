#!/bin/sh
# Copies the generated images for the web download. pngquant, when it is
# installed, shrinks each picture to a palette where the result stays close;
# the full-screen backgrounds go without dithering, whose noise would cost
# more than all the rest (their smooth skies band no more than a phone shows).
# The pictures the title does not show then move to LATE: the page fetches
# them after the first frame (cmake/web-pack.py), so it waits for none of them.
#   web-images.sh SRC OUT LATE
set -eu
src="$1" out="$2" late="$3"
rm -rf "$out" "$late"
mkdir -p "$out" "$late/images"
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
# What the title shows (its demo course and riders, a due login bonus) stays
# in the first download; every other picture comes after it.
for f in "$out"/*.png; do
  case "$(basename "$f")" in
    title.png | rider*.png | ground_grass*.png | gimmick_bridge*.png | gimmick_sun.png | effect_smoke.png | \
      button_kind_*.png | button_true.png | dialog_back*.png | mydialog_button_black.png | result_normal.png) ;;
    *) mv "$f" "$late/images/" ;;
  esac
done
touch "$out/.stamp"
