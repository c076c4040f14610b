#!/usr/bin/env bash
# Our JPEG and PNG readers against the bare libraries and stb_image on the same
# files: a 6000 x 4000 baseline JPEG (quality 90) and a 3840 x 2160 8-bit RGB
# PNG, made here. The bare programs decode into one buffer of our layout
# (4 bytes per pixel, blue, green, red, X) with the same DCT method; djpeg
# writing to /dev/null is the lower bound. Each side is a whole process that
# loads one file and decodes it. Run through bench/compare.sh.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/common/common.sh"
install_missing libstb-dev libjpeg-turbo-progs
build_common

# The two pictures: gradients with fine noise, about as hard to compress as a
# photograph.
cat >"$work/make.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
#include <png.h>
static void pixel(unsigned x, unsigned y, unsigned char* rgb) {
  unsigned noise = (x * 2654435761u) ^ (y * 40503u) ^ ((x * y) * 2246822519u);
  rgb[0] = (unsigned char)(x / 24 + (noise >> 27));
  rgb[1] = (unsigned char)(y / 16 + ((noise >> 19) & 31));
  rgb[2] = (unsigned char)((x + y) / 40 + ((noise >> 11) & 15));
}
int main(int argc, char** argv) {
  (void)argc;
  unsigned w = 6000, h = 4000;
  unsigned char* row = malloc(w * 3);
  struct jpeg_compress_struct c;
  struct jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  FILE* f = fopen(argv[1], "wb");
  jpeg_stdio_dest(&c, f);
  c.image_width = w, c.image_height = h, c.input_components = 3, c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) pixel(x, y, row + 3 * x);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  fclose(f);
  w = 3840, h = 2160;
  f = fopen(argv[2], "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (unsigned y = 0; y < h; ++y) {
    for (unsigned x = 0; x < w; ++x) pixel(x, y, row + 3 * x);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  fclose(f);
  return 0;
}
C
cc -O2 -o "$work/make" "$work/make.c" -ljpeg -lpng
"$work/make" "$work/bench.jpg" "$work/bench.png"

# The bare libraries, decoding into one buffer of our layout.
cat >"$work/bare_jpeg.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <jpeglib.h>
int main(int argc, char** argv) {
  (void)argc;
  FILE* f = fopen(argv[1], "rb");
  struct jpeg_decompress_struct d;
  struct jpeg_error_mgr e;
  d.err = jpeg_std_error(&e);
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, f);
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&d);
  unsigned char* pixels = malloc((size_t)d.output_width * d.output_height * 4);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = pixels + (size_t)d.output_scanline * d.output_width * 4;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  fclose(f);
  free(pixels);
  return 0;
}
C
cat >"$work/bare_png.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <png.h>
int main(int argc, char** argv) {
  (void)argc;
  FILE* f = fopen(argv[1], "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_read_info(png, info);
  png_set_bgr(png);
  png_set_filler(png, 255, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  size_t pitch = png_get_rowbytes(png, info), h = png_get_image_height(png, info);
  unsigned char* pixels = malloc(pitch * h);
  png_bytep* rows = malloc(h * sizeof(png_bytep));
  for (size_t y = 0; y < h; ++y) rows[y] = pixels + y * pitch;
  png_read_image(png, rows);
  png_destroy_read_struct(&png, &info, NULL);
  fclose(f);
  free(rows);
  free(pixels);
  return 0;
}
C
cat >"$work/stb.c" <<'C'
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
int main(int argc, char** argv) {
  (void)argc;
  int w, h, n;
  unsigned char* pixels = stbi_load(argv[1], &w, &h, &n, 4);
  if (!pixels) return 1;
  stbi_image_free(pixels);
  return 0;
}
C
cc -O2 -o "$work/bare_jpeg" "$work/bare_jpeg.c" -ljpeg
cc -O2 -o "$work/bare_png" "$work/bare_png.c" -lpng
cc -O2 -o "$work/stb" "$work/stb.c" -lm
djpeg=$(command -v djpeg)

report() {  # name, output buffer bytes, then one "label command..." per decoder
  local name=$1 buffer_kb=$(($2 / 1024))
  shift 2
  printf '%s (output buffer %d KiB)\n' "$name" "$buffer_kb"
  printf '  %-22s %10s %10s %12s\n' decoder cpu_ms wall_ms peak_kib
  local ours_cpu="" bare_cpu="" ours_file="" label cpu wall peak
  while (($#)); do
    label=$1
    read -r -a command <<<"$2"
    shift 2
    read -r cpu wall peak < <(best_process "${command[@]}")
    printf '  %-22s %10.1f %10.1f %12d\n' "$label" "$cpu" "$wall" "$peak"
    [[ $label == ours ]] && ours_cpu=$cpu && ours_file=${command[1]}
    [[ $label == bare* ]] && bare_cpu=$cpu
  done
  awk -v o="$ours_cpu" -v b="$bare_cpu" 'BEGIN { printf "  ours / bare library: %.2f\n", o / b }'
  printf '  ours, resident once decoded: %s\n' \
    "$("$work/ours" "$ours_file" --memory | tr -s ' \n' ' ')"
}

report "JPEG 6000x4000 q90" $((6000 * 4000 * 4)) \
  ours "$work/ours $work/bench.jpg" \
  "bare libjpeg-turbo" "$work/bare_jpeg $work/bench.jpg" \
  "djpeg > /dev/null" "$djpeg -outfile /dev/null $work/bench.jpg" \
  stb_image "$work/stb $work/bench.jpg"
report "PNG 3840x2160 RGB8" $((3840 * 2160 * 4)) \
  ours "$work/ours $work/bench.png" \
  "bare libpng" "$work/bare_png $work/bench.png" \
  stb_image "$work/stb $work/bench.png"
