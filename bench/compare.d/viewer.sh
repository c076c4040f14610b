#!/usr/bin/env bash
# The viewer, headless with no snapshot, from start to exit on a photo-like
# 6000 x 4000 JPEG (quality 90) and a 3840 x 2160 PNG, against one bare decode
# of the same file (djpeg, a minimal libpng reader) and the tools a user has
# for the same four-level picture: libvips (colourspace b-w, then maplut) and
# ImageMagick (-colorspace Gray -posterize 4). Every tool runs LUMAGRID_RUNS
# times (default 10), the tools taking turns so that a change in the machine's
# load falls on all of them, in an order shuffled afresh each round (the same
# orders every time the script runs) so that no tool always runs after the
# same one: a tool inherits the memory its predecessor freed, which on a
# virtual machine may be slow to touch again. Prints mean, min and max wall
# time, the spread
# (max / min), the mean processor time (user + system, all threads), the peak
# resident memory and the ratios of the mean wall times.
# LUMAGRID_BASELINE_VIEWER=PATH adds another viewer binary (an older build)
# to the same runs, for a before-and-after comparison. A row times the
# first touches of two pictures' worth of fresh memory (what the viewer needs
# beside its work) with nothing else: on a virtual machine whose host backs
# fresh memory lazily, its spread is the machine's, and the viewer's follows.
# Run through bench/compare.sh.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/common/common.sh"
install_missing libvips-tools imagemagick libjpeg-turbo-progs libpng-dev
runs=${LUMAGRID_RUNS:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
viewer="$LUMAGRID_BUILD/app/lumagrid"
[[ -x "$viewer" ]] || cmake --build "$LUMAGRID_BUILD" --target lumagrid -j "${LUMAGRID_JOBS:-2}" >/dev/null

cc -O2 -o "$work/measure" "$here/common/measure.c"
cc -O2 -o "$work/photo_like" "$here/common/photo_like.c" -ljpeg -lpng
cc -O2 -o "$work/first_touch" "$here/common/first_touch.c"
"$work/photo_like" 6000 4000 "$work/photo.jpg"
"$work/photo_like" 3840 2160 "$work/photo.png"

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
cc -O2 -o "$work/png_read" "$work/png_read.c" -lpng

# Four-level lookup table for vips: 0-63 -> 0, 64-127 -> 85, ...
vips identity "$work/id.v"
vips linear "$work/id.v" "$work/quarter.v" 0.015625 0
vips round "$work/quarter.v" "$work/floor.v" floor
vips linear "$work/floor.v" "$work/lut.v" 85 0 --uchar
cat >"$work/vips_grey" <<SH
#!/usr/bin/env bash
vips colourspace "\$1" "$work/bw.v" b-w && vips maplut "$work/bw.v" "$work/out.v" "$work/lut.v"
SH
chmod +x "$work/vips_grey"

# The numbers 0 to $1 - 1 in an order fixed by the seed $2.
shuffled() {
  awk -v n="$1" -v seed="$2" 'BEGIN {
    srand(seed); for (i = 0; i < n; i++) order[i] = i
    for (i = n - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 0; i < n; i++) print order[i] }'
}

# Runs every tool `runs` times in turns, each round in its own shuffled order;
# tool i's "wall_ms peak_kb cpu_ms" lines go to $work/times.i. Arguments: one
# quoted command per tool.
measure_in_turns() {
  local commands=("$@") count=$# run i
  for i in $(seq 0 $((count - 1))); do : >"$work/times.$i"; done
  for run in $(seq "$runs"); do
    for i in $(shuffled "$count" "$run"); do
      read -r -a argv <<<"${commands[$i]}"
      "$work/measure" "${argv[@]}" >/dev/null 2>"$work/last" || echo "failed: ${commands[$i]}" >&2
      tail -n 1 "$work/last" | awk '{ print $2, $3, $1 }' >>"$work/times.$i"
    done
  done
}

# "mean min max peak_mb cpu_mean" of tool i.
statistics() {
  awk '{ sum += $1; if (NR == 1 || $1 < min) min = $1; if ($1 > max) max = $1
         if ($2 > peak) peak = $2; cpu += $3 }
       END { printf "%.1f %.1f %.1f %.0f %.1f\n", sum / NR, min, max, peak / 1024, cpu / NR }' \
    "$work/times.$1"
}

djpeg=$(command -v djpeg)
convert=$(command -v convert)
for input in photo.jpg photo.png; do
  file="$work/$input"
  width=$(vipsheader -f width "$file")
  height=$(vipsheader -f height "$file")
  picture_mb=$((width * height * 4 / 1048576))
  names=("lumagrid (headless)")
  commands=("$viewer $file")
  if [[ -n "${LUMAGRID_BASELINE_VIEWER:-}" ]]; then
    names+=("lumagrid baseline")
    commands+=("$LUMAGRID_BASELINE_VIEWER $file")
  fi
  if [[ $input == *.jpg ]]; then
    names+=("djpeg (one decode)")
    commands+=("$djpeg -outfile /dev/null $file")
  else
    names+=("libpng reader (one decode)")
    commands+=("$work/png_read $file")
  fi
  names+=("libvips b-w + maplut" "first touch of $((2 * picture_mb)) MB (machine)")
  commands+=("$work/vips_grey $file" "$work/first_touch $((2 * picture_mb))")
  names+=("ImageMagick convert")
  commands+=("$convert $file -colorspace Gray -posterize 4 $work/out.png")
  echo "-- $input (${width}x$height, $(($(stat -c %s "$file") / 1024)) KiB;" \
    "4 bytes per pixel: $picture_mb MB), $runs runs each, load: $(cut -d' ' -f1-3 /proc/loadavg)"
  unset LUMAGRID_SNAPSHOT
  measure_in_turns "${commands[@]}"
  printf '%-32s %9s %9s %9s %7s %9s %8s\n' tool mean_ms min_ms max_ms spread cpu_ms peak_MB
  for i in "${!names[@]}"; do
    read -r mean min max peak cpu < <(statistics "$i")
    printf '%-32s %9.1f %9.1f %9.1f %7.2f %9.1f %8d\n' "${names[$i]}" "$mean" "$min" "$max" \
      "$(awk -v a="$max" -v b="$min" 'BEGIN { print a / b }')" "$cpu" "$peak"
    echo "$mean $min $max $peak" >"$work/stats.$i"
  done
  bare=$((${#names[@]} - 4))
  read -r ours ours_min ours_max ours_peak <"$work/stats.0"
  read -r bare_mean _ <"$work/stats.$bare"
  read -r vips_mean _ <"$work/stats.$((bare + 1))"
  read -r magick_mean _ <"$work/stats.$((bare + 3))"
  bare_target=$([[ $input == *.jpg ]] && echo 2.0 || echo 1.6)
  awk -v o="$ours" -v b="$bare_mean" -v v="$vips_mean" -v m="$magick_mean" -v t="$bare_target" \
    -v mem="$ours_peak" -v pic="$picture_mb" -v lo="$ours_min" -v hi="$ours_max" 'BEGIN {
      printf "ratios of the means: lumagrid / one bare decode %.2f (target <= %s); / libvips %.2f (target <= 0.5); / ImageMagick %.2f\n", o / b, t, o / v, o / m
      printf "spread: lumagrid max / min %.2f (target < 1.3)\n", hi / lo
      printf "memory: lumagrid peak / picture at 4 bytes per pixel %.2f (target <= 3)\n", mem / pic }'
done

# The same pictures on a real X server, fitted to a 1920 x 1080 screen.
bash "$(dirname "${BASH_SOURCE[0]}")/desktop/viewer_on_x.sh"
