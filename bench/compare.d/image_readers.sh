#!/usr/bin/env bash
# Our BMP, TGA and PPM readers against stb_image and DevIL on the same three
# 3840 x 2160 files (24-bit bottom-up BMP, 32-bit run-length TGA, binary PPM).
# Each side is a whole process that loads one file from disk and decodes it.
# Run through bench/compare.sh.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/common/common.sh"
install_missing libstb-dev libdevil-dev
build_common

# One decoder per peer: loads the file N times and prints the best time in ms
# (run with N = 1 for whole-process timing).
cat >"$work/peer.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#ifdef USE_STB
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
static int load(const char* path) {
  int w, h, n;
  unsigned char* pixels = stbi_load(path, &w, &h, &n, 0);
  if (!pixels) return 0;
  stbi_image_free(pixels);
  return 1;
}
#else
#include <IL/il.h>
static int load(const char* path) {
  ILuint image;
  ilGenImages(1, &image);
  ilBindImage(image);
  int ok = ilLoadImage(path);
  ilDeleteImages(1, &image);
  return ok;
}
#endif
int main(int argc, char** argv) {
#ifndef USE_STB
  ilInit();
#endif
  double best = 1e9;
  for (int i = 0; i < atoi(argv[2]); ++i) {
    struct timespec a, b;
    clock_gettime(CLOCK_MONOTONIC, &a);
    if (!load(argv[1])) return 1;
    clock_gettime(CLOCK_MONOTONIC, &b);
    double ms = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
    if (ms < best) best = ms;
  }
  printf("%.1f\n", best);
  return 0;
}
C
cc -O2 -DUSE_STB -o "$work/stb" "$work/peer.c" -lm
cc -O2 -o "$work/devil" "$work/peer.c" -lIL

LUMAGRID_BENCH_WRITE="$work" "$LUMAGRID_BUILD/bench/bench_image_read" \
  --benchmark_filter=NONE >/dev/null 2>&1

printf '%-10s %16s %16s %16s %12s\n' file "ours cpu/wall" "stb cpu/wall" "devil cpu/wall" "ours/faster"
for name in bench.bmp bench.tga bench.ppm; do
  file="$work/$name"
  read -r ours ours_wall _ < <(best_process "$work/ours" "$file")
  read -r stb stb_wall _ < <(best_process "$work/stb" "$file" 1)
  read -r devil devil_wall _ < <(best_process "$work/devil" "$file" 1)
  awk -v f="$name" -v o="$ours" -v ow="$ours_wall" -v s="$stb" -v sw="$stb_wall" \
    -v d="$devil" -v dw="$devil_wall" 'BEGIN {
    peer = s < d ? s : d
    printf "%-10s %9.1f/%-6.1f %9.1f/%-6.1f %9.1f/%-6.1f %12.2f\n", f, o, ow, s, sw, d, dw, o / peer }'
done
