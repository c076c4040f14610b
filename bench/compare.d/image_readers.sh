#!/usr/bin/env bash
# Our BMP, TGA and PPM readers against stb_image and DevIL on the same three
# 3840 x 2160 files (24-bit bottom-up BMP, 32-bit run-length TGA, binary PPM).
# Each side is a whole process that loads one file from disk and decodes it.
# Run through bench/compare.sh.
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

# Ours: one process maps the file and decodes it through the reader chain.
cat >"$work/ours.cpp" <<'CPP'
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include "image/load_image_record.h"
int main(int, char** argv) {
  const int file = open(argv[1], O_RDONLY);
  struct stat info;
  if (file < 0 || fstat(file, &info) != 0) return 1;
  void* view = mmap(nullptr, info.st_size, PROT_READ, MAP_PRIVATE, file, 0);
  ImageRecord record;
  return FAILED(LoadImageRecord(record, static_cast<const BYTE*>(view),
                                static_cast<UINT>(info.st_size), nullptr, TRUE));
}
CPP
c++ -std=c++20 -O2 -I"$LUMAGRID_ROOT" -o "$work/ours" "$work/ours.cpp" \
  "$LUMAGRID_BUILD/image/liblumagrid_image.a" "$LUMAGRID_BUILD/pixel/liblumagrid_pixel.a" -lpng

LUMAGRID_BENCH_WRITE="$work" "$LUMAGRID_BUILD/bench/bench_image_read" \
  --benchmark_filter=NONE >/dev/null 2>&1

# Runs a command as a child process and prints its CPU time (user + system)
# and wall time in ms (on standard error), at the kernel's precision.
cat >"$work/measure.c" <<'C'
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
int main(int argc, char** argv) {
  struct timespec a, b;
  clock_gettime(CLOCK_MONOTONIC, &a);
  pid_t child = fork();
  if (child == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status;
  struct rusage usage;
  wait4(child, &status, 0, &usage);
  clock_gettime(CLOCK_MONOTONIC, &b);
  double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  double wall = (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
  fprintf(stderr, "%.1f %.1f\n", cpu, wall);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
C
cc -O2 -o "$work/measure" "$work/measure.c"

# Whole processes, one decode each; the best of seven runs. CPU time (user +
# system) is what the comparison uses, since the machine is shared; wall time
# is printed beside it.
best_process() {  # prints "cpu_ms wall_ms"
  for _ in 1 2 3 4 5 6 7; do
    "$work/measure" "$@" 2>&1 >/dev/null
  done | awk '{ if (NR == 1 || $1 < best) best = $1
                if (NR == 1 || $2 < bestWall) bestWall = $2 }
              END { printf "%.1f %.1f\n", best, bestWall }'
}

printf '%-10s %16s %16s %16s %12s\n' file "ours cpu/wall" "stb cpu/wall" "devil cpu/wall" "ours/faster"
for name in bench.bmp bench.tga bench.ppm; do
  file="$work/$name"
  read -r ours ours_wall < <(best_process "$work/ours" "$file")
  read -r stb stb_wall < <(best_process "$work/stb" "$file" 1)
  read -r devil devil_wall < <(best_process "$work/devil" "$file" 1)
  awk -v f="$name" -v o="$ours" -v ow="$ours_wall" -v s="$stb" -v sw="$stb_wall" \
    -v d="$devil" -v dw="$devil_wall" 'BEGIN {
    peer = s < d ? s : d
    printf "%-10s %9.1f/%-6.1f %9.1f/%-6.1f %9.1f/%-6.1f %12.2f\n", f, o, ow, s, sw, d, dw, o / peer }'
done
