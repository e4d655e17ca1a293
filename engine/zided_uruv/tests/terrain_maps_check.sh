#!/usr/bin/env bash
# terrain_maps_check.sh TERRAIN_MAPS: runs the tool into a fresh folder and checks that both PNG files
# decode as 384 x 384 8-bit images, and that the light map's greys lie between the encodings of 0.7
# (218) and 1.0 (255).
set -euo pipefail
tool=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

"$tool" "$out" >"$out/stdout" 2>"$out/stderr" || { cat "$out/stderr" >&2; echo "terrain_maps failed" >&2; exit 1; }
for name in terrain_lights terrain_colour; do
  file=$out/$name.png
  grep -qxF "$file" "$out/stdout" || { echo "terrain_maps did not report $file" >&2; exit 1; }
  shape=$(identify -format '%m %w %h %z' "$file")
  [[ $shape == "PNG 384 384 8" ]] || { echo "$name.png is '$shape', not a 384 x 384 8-bit PNG" >&2; exit 1; }
done
range=$(convert "$out/terrain_lights.png" -channel R -separate -format '%[fx:round(255*minima)] %[fx:round(255*maxima)]' info:)
read -r low high <<<"$range"
(( low >= 218 && high <= 255 && low < high )) || { echo "light map greys span $range, not within 218..255" >&2; exit 1; }
usage=$("$tool" 2>&1 >/dev/null) && { echo "terrain_maps without a folder should fail" >&2; exit 1; }
[[ $usage == "usage: terrain_maps OUTPUT_DIRECTORY" ]] || { echo "unexpected usage text: $usage" >&2; exit 1; }
echo "terrain_maps wrote two decodable 384 x 384 maps; light greys $low..$high"
