#!/usr/bin/env bash
# The viewer, headless with no snapshot, from start to exit on a 6000 x 4000
# JPEG and a 3840 x 2160 PNG, against two bare decodes of the same file
# (djpeg, a minimal libpng reader: the viewer loads its file twice) and the
# tools a user has for the same four-level picture: libvips (colourspace b-w,
# then maplut) and ImageMagick (-colorspace Gray -posterize 4). Prints the best
# of three runs in seconds and the peak resident memory in MB.
# Run through bench/compare.sh.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
source "$(dirname "${BASH_SOURCE[0]}")/common/common.sh"
install_missing libvips-tools imagemagick libjpeg-turbo-progs libpng-dev time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
viewer="$LUMAGRID_BUILD/app/lumagrid"
[[ -x "$viewer" ]] || cmake --build "$LUMAGRID_BUILD" --target lumagrid -j "${LUMAGRID_JOBS:-2}" >/dev/null

# Photo-like inputs: the bundled sample enlarged.
sample="$LUMAGRID_ROOT/data/flower.png"
vips resize "$sample" "$work/photo.jpg[Q=90]" 12.5 --vscale 11.1112
vips resize "$sample" "$work/photo.png" 8 --vscale 6

cat >"$work/png_read.c" <<'C'
#include <png.h>
#include <stdlib.h>
int main(int argc, char** argv) {
  png_image image = {0};
  image.version = PNG_IMAGE_VERSION;
  if (argc < 2 || !png_image_begin_read_from_file(&image, argv[1])) return 1;
  image.format = PNG_FORMAT_BGRA;
  void* pixels = malloc(PNG_IMAGE_SIZE(image));
  int ok = pixels && png_image_finish_read(&image, NULL, pixels, 0, NULL);
  free(pixels);
  return ok ? 0 : 1;
}
C
gcc -O2 -o "$work/png_read" "$work/png_read.c" -lpng

# Four-level lookup table for vips: 0-63 -> 0, 64-127 -> 85, ...
vips identity "$work/id.v"
vips linear "$work/id.v" "$work/quarter.v" 0.015625 0
vips round "$work/quarter.v" "$work/floor.v" floor
vips linear "$work/floor.v" "$work/lut.v" 85 0 --uchar

# Best wall time of three runs and the peak memory of that run: "SECONDS MB".
measure() {
  local best=""
  for _ in 1 2 3; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>&1
    local line
    line=$(cat "$work/time")
    if [[ -z "$best" ]] || awk -v a="${line% *}" -v b="${best% *}" 'BEGIN{exit !(a<b)}'; then
      best=$line
    fi
  done
  awk -v s="${best% *}" -v k="${best#* }" 'BEGIN{printf "%.2f %.0f", s, k/1024}'
}

vips_grey() {
  vips colourspace "$1" "$work/bw.v" b-w && vips maplut "$work/bw.v" "$work/out.v" "$work/lut.v"
}

row() { printf '%-34s %7s s %7s MB\n' "$1" $2; }

for input in photo.jpg photo.png; do
  file="$work/$input"
  size=$(vipsheader -f width "$file")x$(vipsheader -f height "$file")
  pixels=$(($(vipsheader -f width "$file") * $(vipsheader -f height "$file")))
  echo "-- $input ($size; 4 bytes per pixel: $((pixels * 4 / 1048576)) MB)"
  export LUMAGRID_HEADLESS=1
  unset LUMAGRID_SNAPSHOT
  ours=$(measure "$viewer" "$file")
  if [[ $input == *.jpg ]]; then
    bare=$(measure djpeg -outfile /dev/null "$file")
    bare_name="djpeg"
  else
    bare=$(measure "$work/png_read" "$file")
    bare_name="libpng reader"
  fi
  vips_result=$(measure bash -c "$(declare -f vips_grey); work=$work; vips_grey $file")
  magick=$(measure convert "$file" -colorspace Gray -posterize 4 "$work/out.png")
  row "lumagrid (headless)" "$ours"
  row "$bare_name (one decode)" "$bare"
  row "libvips b-w + maplut" "$vips_result"
  row "ImageMagick convert" "$magick"
  awk -v o="${ours% *}" -v b="${bare% *}" -v v="${vips_result% *}" -v m="${magick% *}" \
    -v mem="${ours#* }" -v pic="$((pixels * 4 / 1048576))" 'BEGIN{
      printf "ratios: lumagrid / two bare decodes %.2f (target <= 3); / libvips %.2f; / ImageMagick %.2f (targets < 1)\n", o/(2*b), o/v, o/m;
      printf "memory: lumagrid peak / picture at 4 bytes per pixel %.2f (target <= 4)\n", mem/pic }'
done

# The same pictures on a real X server, fitted to a 1920 x 1080 screen.
bash "$(dirname "${BASH_SOURCE[0]}")/desktop/viewer_on_x.sh"
