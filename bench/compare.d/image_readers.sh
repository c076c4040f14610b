#!/usr/bin/env bash
# Our BMP, TGA and PPM readers against stb_image and DevIL on the same three
# 3840 x 2160 files (24-bit bottom-up BMP, 32-bit run-length TGA, binary PPM).
# Each side loads the file from disk and decodes it; the best of several runs
# per file is compared. Run through bench/compare.sh.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
peers=(libstb-dev libdevil-dev)
missing=()
for package in "${peers[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One decoder per peer: loads the file N times and prints the best time in ms.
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

files="$work/bench.bmp $work/bench.tga $work/bench.ppm"
LUMAGRID_BENCH_WRITE="$work" "$LUMAGRID_BUILD/bench/bench_image_read" \
  --benchmark_filter=NONE >/dev/null

best_ours() {  # the fastest repetition for one file, in ms
  LUMAGRID_BENCH_FILES="$1" "$LUMAGRID_BUILD/bench/bench_image_read" \
    --benchmark_filter=LoadFile --benchmark_repetitions=10 --benchmark_min_time=0 \
    --benchmark_format=csv 2>/dev/null |
    awk -F, 'NR > 1 && $1 !~ /_(mean|median|stddev|cv)"?$/ {print $3}' | sort -g | head -1
}

printf '%-10s %10s %10s %10s %18s\n' file ours_ms stb_ms devil_ms ours/faster_peer
for file in $files; do
  ours_ms=$(best_ours "$file")
  stb_ms=$("$work/stb" "$file" 10 || echo nan)
  devil_ms=$("$work/devil" "$file" 10 || echo nan)
  awk -v f="$(basename "$file")" -v o="$ours_ms" -v s="$stb_ms" -v d="$devil_ms" 'BEGIN {
    peer = (s != "nan" && (d == "nan" || s + 0 < d + 0)) ? s : d
    printf "%-10s %10.1f %10s %10s %18.2f\n", f, o, s, d, o / peer }'
done
