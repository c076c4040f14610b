// Surface copier throughput: a box-filtered mip chain, tent downscaling and a
// colour-keyed format conversion, each against the plain loop that bounds it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d/d3d9.h"
#include "pixel/generate_mip_levels.h"
#include "pixel/surface_copier.h"

namespace {

// Fills a 4096 x 4096 picture and times four operations on it. The first is GenerateMipLevels on a
// scratch-pool texture made through a 1 x 1 device. The second is a hand-written 2 x 2 averaging
// chain that sets the memory-bound reference for it. The third is a SurfaceCopier triangle
// downscale to a quarter of the width and height. The fourth is a colour-keyed X8R8G8B8 to
// A8R8G8B8 copy. Every benchmark counts the source's 16,777,216 pixels per iteration.
constexpr UINT kSize = 4096;

std::vector<std::uint32_t> PhotoLikePixels(UINT width, UINT height) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
  for (UINT y = 0; y < height; ++y) {
    for (UINT x = 0; x < width; ++x) {
      // x*255 is at most 4095*255, which fits in UINT. Red is XORed with the low four bits of y,
      // and blue wraps every 256 steps of x+y.
      const std::uint32_t r = (x * 255 / width) ^ (y & 15), g = (y * 255 / height), b = (x + y) & 255;
      // The pixels are packed as A8R8G8B8 with full alpha.
      pixels[static_cast<size_t>(y) * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
    }
  }
  return pixels;
}

// The pitch assumes 4 bytes per pixel, and the vector must outlive every use of the box;
// slicePitch stays 0.
PixelBox BoxOf(std::vector<std::uint32_t>& pixels, D3DFORMAT format, UINT width, UINT height,
               DWORD colorKey = 0) {
  PixelBox box{};
  box.data = reinterpret_cast<BYTE*>(pixels.data());
  box.format = format;
  box.rowPitch = width * 4;
  box.extent = box.box = {0, 0, width, height, 0, 1};
  box.colorKey = colorKey;
  return box;
}

struct ScratchDevice {
  // This default member initializer runs before the constructor body, so the runtime object
  // already exists when CreateDevice is called.
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = nullptr;
  ScratchDevice() {
    D3DPRESENT_PARAMETERS present{};
    present.BackBufferWidth = present.BackBufferHeight = 1;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    present.BackBufferCount = 1;
    present.SwapEffect = D3DSWAPEFFECT_FLIP;
    present.Windowed = TRUE;
    direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(1),
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device);
  }
  ~ScratchDevice() {
    device->Release();
    direct3d->Release();
  }
};

void BM_GenerateMipLevelsBox(benchmark::State& state) {
  ScratchDevice scratch;
  IDirect3DTexture9* texture = nullptr;
  // A level count of 0 asks Direct3D 9 for the full chain down to 1 x 1; the scratch pool keeps
  // the texture in lockable system memory.
  scratch.device->CreateTexture(kSize, kSize, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &texture,
                                nullptr);
  D3DLOCKED_RECT locked{};
  texture->LockRect(0, &locked, nullptr, 0);
  const auto pixels = PhotoLikePixels(kSize, kSize);
  for (UINT y = 0; y < kSize; ++y) {
    // Copies row by row because locked.Pitch may be wider than kSize*4.
    std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, &pixels[y * kSize], kSize * 4);
  }
  texture->UnlockRect(0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GenerateMipLevels(texture, nullptr, 0, ScaleBox));
  }
  texture->Release();
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_GenerateMipLevelsBox)->Unit(benchmark::kMillisecond);

// The memory-bound limit of the chain above: a plain 2 x 2 average over RGBA8
// rows, level after level.
void BM_PlainBoxChain(benchmark::State& state) {
  std::vector<std::uint32_t> levels[2] = {PhotoLikePixels(kSize, kSize),
                                          std::vector<std::uint32_t>(kSize * kSize / 4)};
  std::vector<std::vector<std::uint32_t>> chain;
  // The chain holds 12 levels, 2048 down to 1; the loop ends after size 1, since 1/2 is 0.
  for (UINT size = kSize / 2; size >= 1; size /= 2) chain.emplace_back(size_t(size) * size);
  for (auto _ : state) {
    const std::uint32_t* source = levels[0].data();
    UINT width = kSize;
    for (auto& level : chain) {
      const UINT half = width / 2;
      const auto* in = reinterpret_cast<const std::uint8_t*>(source);
      auto* out = reinterpret_cast<std::uint8_t*>(level.data());
      for (UINT y = 0; y < half; ++y) {
        // Output row y averages source rows 2y and 2y+1.
        const std::uint8_t* row0 = in + size_t(2 * y) * width * 4;
        const std::uint8_t* row1 = row0 + size_t(width) * 4;
        std::uint8_t* dest = out + size_t(y) * half * 4;
        for (UINT i = 0; i < half * 4; ++i) {
          // i walks the bytes of the output row, where c is the channel and p the output pixel;
          // source pixel 2p starts at byte 8p.
          const UINT c = i & 3, p = i >> 2;
          dest[i] = static_cast<std::uint8_t>(
              (row0[8 * p + c] + row0[8 * p + 4 + c] + row1[8 * p + c] + row1[8 * p + 4 + c] + 2) >> 2);
        }
      }
      // The next level reads the level just written.
      source = level.data();
      width = half;
    }
    benchmark::DoNotOptimize(chain.back().data());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_PlainBoxChain)->Unit(benchmark::kMillisecond);

void BM_TentScaleQuarter(benchmark::State& state) {
  auto source = PhotoLikePixels(kSize, kSize);
  // Sized 1024 x 1024, a quarter of the source's width and height.
  std::vector<std::uint32_t> dest(kSize / 4 * kSize / 4);
  for (auto _ : state) {
    // A new copier is made in every iteration, so its setup is part of the timing.
    SurfaceCopier copier;
    benchmark::DoNotOptimize(copier.Copy(BoxOf(dest, D3DFMT_A8R8G8B8, kSize / 4, kSize / 4),
                                         BoxOf(source, D3DFMT_A8R8G8B8, kSize, kSize),
                                         ScaleTriangle));
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_TentScaleQuarter)->Unit(benchmark::kMillisecond);

void BM_ColorKeyedConversion(benchmark::State& state) {
  auto source = PhotoLikePixels(kSize, kSize);
  std::vector<std::uint32_t> dest(kSize * kSize);
  for (auto _ : state) {
    SurfaceCopier copier;
    benchmark::DoNotOptimize(
        copier.Copy(BoxOf(dest, D3DFMT_A8R8G8B8, kSize, kSize),
                    BoxOf(source, D3DFMT_X8R8G8B8, kSize, kSize, 0xFFFF00FF), ScaleNone));
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_ColorKeyedConversion)->Unit(benchmark::kMillisecond);

}  // namespace
