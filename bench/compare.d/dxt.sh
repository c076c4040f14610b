#!/usr/bin/env bash
# Our DXT1 and DXT5 encoders against libsquish (range fit, cluster fit) and stb_dxt (normal,
# high quality), and our DXT decode into FloatColor rows against squish's image decoder, on
# the same 2048 x 2048 pictures (bench/dxt_bench_pictures.h): a photo-like RGB picture for
# DXT1 and the same picture with a smooth alpha for DXT5. Single-threaded, processor time
# per picture (best of several runs), megapixels per second, and RMSE in 8-bit steps of
# what each encoder produced, all measured with the same plain decoder. Run through
# bench/compare.sh.
set -euo pipefail

: "${LUMAGRID_BUILD:?run through bench/compare.sh}"
source "$(dirname "${BASH_SOURCE[0]}")/common/common.sh"
install_missing libsquish-dev libstb-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat >"$work/peer.cpp" <<'CPP'
#include <squish.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

#include "bench/dxt_bench_pictures.h"

using namespace dxt_bench;

static double CpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

static double Best(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const double start = CpuSeconds();
    work();
    best = std::min(best, CpuSeconds() - start);
  }
  return best;
}

static void Print(const char* name, double seconds, const PictureError* error, bool dxt5) {
  const double pixels = double(kPictureSize) * kPictureSize;
  std::printf("%-32s %9.1f ms %8.1f MP/s", name, seconds * 1e3, pixels / seconds / 1e6);
  if (error) std::printf("   rgb rmse %.3f", error->rgb);
  if (error && dxt5) std::printf("   alpha rmse %.3f", error->alpha);
  std::printf("\n");
}

static void Stb(const std::vector<uint8_t>& rgba, bool dxt5, int mode, uint8_t* out) {
  const int across = kPictureSize / 4;
  for (int by = 0; by < kPictureSize / 4; ++by) {
    for (int bx = 0; bx < across; ++bx) {
      uint8_t texels[64];
      for (int y = 0; y < 4; ++y) {
        std::memcpy(texels + 16 * y, &rgba[((size_t(by) * 4 + y) * kPictureSize + bx * 4) * 4], 16);
      }
      stb_compress_dxt_block(out + (size_t(by) * across + bx) * (dxt5 ? 16 : 8), texels, dxt5, mode);
    }
  }
}

int main() {
  const std::vector<uint8_t> photo = PhotoPicture(), translucent = SmoothAlphaPicture();
  std::vector<uint8_t> out(size_t(kPictureSize) * kPictureSize);
  for (bool dxt5 : {false, true}) {
    const std::vector<uint8_t>& rgba = dxt5 ? translucent : photo;
    const int format = dxt5 ? squish::kDxt5 : squish::kDxt1;
    struct Peer {
      const char* name;
      int runs;
      std::function<void()> encode;
    } peers[] = {
        {"squish range fit", 3,
         [&] { squish::CompressImage(rgba.data(), kPictureSize, kPictureSize, out.data(), format | squish::kColourRangeFit); }},
        {"squish cluster fit", 1,
         [&] { squish::CompressImage(rgba.data(), kPictureSize, kPictureSize, out.data(), format | squish::kColourClusterFit); }},
        {"stb_dxt normal", 3, [&] { Stb(rgba, dxt5, STB_DXT_NORMAL, out.data()); }},
        {"stb_dxt high quality", 3, [&] { Stb(rgba, dxt5, STB_DXT_HIGHQUAL, out.data()); }},
    };
    for (const Peer& peer : peers) {
      const double seconds = Best(peer.runs, peer.encode);
      const PictureError error = MeasureError(rgba, kPictureSize, out.data(), dxt5);
      char name[64];
      std::snprintf(name, sizeof name, "%s %s", dxt5 ? "DXT5" : "DXT1", peer.name);
      Print(name, seconds, &error, dxt5);
    }
    std::vector<uint8_t> decoded(size_t(kPictureSize) * kPictureSize * 4);
    const double seconds = Best(5, [&] {
      squish::DecompressImage(decoded.data(), kPictureSize, kPictureSize, out.data(), format);
    });
    Print(dxt5 ? "DXT5 squish decode (RGBA8)" : "DXT1 squish decode (RGBA8)", seconds, nullptr, dxt5);
  }
}
CPP

g++ -std=c++17 -O3 -DNDEBUG -I"$LUMAGRID_ROOT" "$work/peer.cpp" -o "$work/peer" -lsquish

echo "-- ours (bench_dxt, processor time per picture)"
"$LUMAGRID_BUILD/bench/bench_dxt" --benchmark_format=csv 2>/dev/null | awk -F, '
  NR == 1 { gsub(/"/, ""); for (i = 1; i <= NF; ++i) column[$i] = i; next }
  {
    gsub(/"/, "", $1)
    mps = $column["items_per_second"] / 1e6
    line = sprintf("%-32s %9.1f ms %8.1f MP/s", $1, $column["cpu_time"], mps)
    if ($1 !~ /Decode/) line = line sprintf("   rgb rmse %.3f", $column["rgb_rmse"])
    if ($1 ~ /Dxt5/) line = line sprintf("   alpha rmse %.3f", $column["alpha_rmse"])
    print line
  }'
echo "-- peers"
OMP_NUM_THREADS=1 "$work/peer"
