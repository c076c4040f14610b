// Row throughput of the pixel codecs: 4096-pixel rows, one thread, decode and
// encode measured separately. Items are pixels.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "pixel/create_pixel_codec.h"

namespace {

// Each benchmark builds a CodecBench holding a two-row buffer of seeded random bytes, a random
// 256-entry palette and a float row of smooth colours. It describes these with a PixelBox and
// obtains a codec from CreatePixelCodec. It then times DecodeRow or EncodeRow on one row per
// iteration, alternating between the two rows.
constexpr UINT kWidth = 4096;
constexpr UINT kRows = 2;  // rows alternate, so paired formats really read and write

struct CodecBench {
  std::vector<BYTE> bytes;
  std::vector<PALETTEENTRY> palette;
  // Declared after bytes and palette, so it is destroyed before the storage its box points into.
  std::unique_ptr<PixelCodec> codec;
  std::vector<FloatColor> row;

  // bytes holds width*rows*bytesPerPixel; for example R5G6B5 gives 4096*2*2 = 16384. The fixed
  // seed 1 makes every run see the same data.
  CodecBench(D3DFORMAT format, UINT bytesPerPixel, DWORD colorKey, DWORD dither)
      : bytes(size_t(kWidth) * kRows * bytesPerPixel), palette(256), row(kWidth) {
    std::mt19937 random(1);
    for (BYTE& b : bytes) b = static_cast<BYTE>(random());
    for (PALETTEENTRY& e : palette) {
      // Each palette entry gets three random bytes and 255 in its fourth member.
      e = {BYTE(random()), BYTE(random()), BYTE(random()), 255};
    }
    // Smooth, photo-like colours to encode.
    for (UINT x = 0; x < kWidth; ++x) {
      const float t = static_cast<float>(x) / kWidth;
      // t runs from 0 to 4095/4096. Red rises, green falls, and blue stays within 0.5 to 0.6
      // because of the small quadratic term.
      row[x] = {t, 1.0f - t, 0.5f + 0.4f * (t - 0.5f) * (t - 0.5f), 1.0f};
    }
    PixelBox box{};
    box.data = bytes.data();
    box.format = format;
    // Rows are packed without padding, and the slice covers both rows.
    box.rowPitch = kWidth * bytesPerPixel;
    box.slicePitch = box.rowPitch * kRows;
    // The box and the extent both span x 0..4096, y 0..2 and z 0..1, the whole buffer.
    box.extent = box.box = {0, 0, kWidth, kRows, 0, 1};
    box.dither = dither;
    box.colorKey = colorKey;
    box.palette = palette.data();
    codec = CreatePixelCodec(box);
  }
};

void Decode(benchmark::State& state, D3DFORMAT format, UINT bytesPerPixel, DWORD colorKey) {
  CodecBench bench(format, bytesPerPixel, colorKey, 0);
  UINT y = 0;
  for (auto _ : state) {
    // y ^= 1 yields 1, 0, 1, 0…, so consecutive iterations touch different rows.
    bench.codec->DecodeRow(y ^= 1, 0, bench.row.data());
    benchmark::DoNotOptimize(bench.row.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

void Encode(benchmark::State& state, D3DFORMAT format, UINT bytesPerPixel, DWORD dither) {
  // No domain or gamma conversion is wanted, so the row stays as it is.
  CodecBench bench(format, bytesPerPixel, 0, dither);
  UINT y = 0;
  for (auto _ : state) {
    bench.codec->EncodeRow(y ^= 1, 0, bench.row.data());
    benchmark::DoNotOptimize(bench.bytes.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth);
}

// Only the X8R8G8B8 colour-key decode case passes this value as the key.
constexpr DWORD kMagenta = 0xFFFF00FF;

BENCHMARK_CAPTURE(Decode, A8R8G8B8, D3DFMT_A8R8G8B8, 4, 0);
BENCHMARK_CAPTURE(Encode, A8R8G8B8, D3DFMT_A8R8G8B8, 4, 0);
BENCHMARK_CAPTURE(Decode, X8R8G8B8, D3DFMT_X8R8G8B8, 4, 0);
BENCHMARK_CAPTURE(Decode, X8R8G8B8_ColorKey, D3DFMT_X8R8G8B8, 4, kMagenta);
BENCHMARK_CAPTURE(Encode, X8R8G8B8, D3DFMT_X8R8G8B8, 4, 0);
BENCHMARK_CAPTURE(Decode, R5G6B5, D3DFMT_R5G6B5, 2, 0);
BENCHMARK_CAPTURE(Encode, R5G6B5, D3DFMT_R5G6B5, 2, 0);
BENCHMARK_CAPTURE(Encode, R5G6B5_Dither, D3DFMT_R5G6B5, 2, 1);
BENCHMARK_CAPTURE(Decode, L8, D3DFMT_L8, 1, 0);
BENCHMARK_CAPTURE(Encode, L8, D3DFMT_L8, 1, 0);
BENCHMARK_CAPTURE(Decode, A16B16G16R16F, D3DFMT_A16B16G16R16F, 8, 0);
BENCHMARK_CAPTURE(Encode, A16B16G16R16F, D3DFMT_A16B16G16R16F, 8, 0);
BENCHMARK_CAPTURE(Encode, P8, D3DFMT_P8, 1, 0);
BENCHMARK_CAPTURE(Decode, YUY2, D3DFMT_YUY2, 2, 0);
BENCHMARK_CAPTURE(Encode, YUY2, D3DFMT_YUY2, 2, 0);

}  // namespace
