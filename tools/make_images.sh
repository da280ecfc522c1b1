#!/usr/bin/env bash
# Makes the pictures of the installation with ImageMagick and the
# WenQuanYi Micro Hei font (fonts-wqy-microhei):
#   data/images/splash.gif  521 x 300, the start-up picture, animated
#   data/images/logo.gif     21 x 30, the title-bar logo, looping
# The generated files are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."

FONT=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei')
case "$FONT" in
  *wqy*) ;;
  *) echo "make_images: the font WenQuanYi Micro Hei is missing (fonts-wqy-microhei)" >&2; exit 1 ;;
esac

OUT=data/images
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"

# ---- splash: the product name on a dark night-blue ground, an accent line
# sweeping under it and three dots taking turns, 16 frames.
convert -size 521x300 gradient:'#1a1f30'-'#2b3454' "$WORK/ground.png"
convert "$WORK/ground.png" \
  -fill '#ffffff10' -draw 'circle 470,40 470,170' \
  -fill '#3d7eff18' -draw 'circle 40,290 40,380' \
  -font "$FONT" -gravity center \
  -fill '#ffffff' -pointsize 46 -annotate +0-42 'Ux Java 中文编程' \
  -fill '#a9b4d0' -pointsize 17 -annotate +0+18 '用中文关键字编写 Java 程序' \
  -fill '#6f7a98' -pointsize 12 -annotate +0+118 'v1.1.0' \
  "$WORK/base.png"
frames=16
for ((i = 0; i < frames; i++)); do
  # The accent: a 90-pixel bar that runs along a 260-pixel track.
  x=$((130 + i * 170 / (frames - 1)))
  args=()
  for d in 0 1 2; do
    cx=$((244 + d * 16))
    if (((i / 2) % 3 == d)); then colour='#3d7eff'; else colour='#4a5576'; fi
    args+=(-fill "$colour" -draw "circle $cx,236 $((cx + 4)),236")
  done
  convert "$WORK/base.png" \
    -fill '#2f3a5c' -draw 'roundrectangle 130,196 390,199 2,2' \
    -fill '#3d7eff' -draw "roundrectangle $x,196 $((x + 90)),199 2,2" \
    "${args[@]}" "$WORK/splash_$(printf %02d "$i").png"
done
convert -delay 8 -loop 0 "$WORK"/splash_*.png -layers Optimize "$OUT/splash.gif"

# ---- logo: a rounded blue tile with a white "U" and a spark that circles it.
spark=(10,3 16,6 18,13 16,20 10,24 4,20 2,13 4,6)
for ((i = 0; i < ${#spark[@]}; i++)); do
  IFS=, read -r sx sy <<<"${spark[$i]}"
  convert -size 21x30 xc:none \
    -fill '#3d7eff' -draw 'roundrectangle 1,3 19,26 5,5' \
    -font "$FONT" -fill white -pointsize 17 -gravity center -annotate +0+0 'U' \
    -fill '#ffd45c' -draw "circle $sx,$sy $((sx + 1)),$sy" \
    "$WORK/logo_$i.png"
done
convert -delay 12 -loop 0 -dispose Background "$WORK"/logo_*.png "$OUT/logo.gif"

for f in "$OUT/splash.gif" "$OUT/logo.gif"; do
  identify -format "%f: %wx%h, %n frames\n" "$f" | sed -n 1p
done
