// Painting a 3840 x 2160 back buffer with one screen-aligned quad that
// samples a texture of the same size with linear filtering through the
// viewer's grey-level shader, alpha blending on: the software runtime's draw
// against a hand-written loop doing the same work per pixel.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "d3d/soft/draw_primitive.h"
#include "d3d/soft/ps_program.h"

namespace {

using namespace d3dsoft;

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

const std::vector<std::uint32_t> kGreyLevelTokens = {
    0xFFFF0200, 0x0200001F, 0x80000000, 0xB00F0000, 0x0200001F, 0x90000000, 0xA00F0800, 0x05000051,
    0xA00F0001, 0x00000000, 0x3EAA7EFA, 0x3F2A7EFA, 0x3F800000, 0x05000051, 0xA00F0002, 0x3E800000,
    0x00000000, 0x00000000, 0x00000000, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x03000008,
    0x800F0000, 0xA0E40000, 0x80E40000, 0x02000001, 0x800F0001, 0x80E40000, 0x02000001, 0x800F0000,
    0xA0000001, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058, 0x800F0000, 0x80E40001,
    0xA0550001, 0x80E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058, 0x800F0000,
    0x80E40001, 0xA0AA0001, 0x80E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058,
    0x800F0000, 0x80E40001, 0xA0FF0001, 0x80E40000, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF,
};

// 2 MiB-aligned and backed by huge pages, as the runtime allocates its
// surfaces.
struct BigBuffer {
  explicit BigBuffer(std::size_t bytes) {
    constexpr std::size_t kHuge = 2u << 20;
    const std::size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
    data = static_cast<std::uint32_t*>(std::aligned_alloc(kHuge, rounded));
    madvise(data, rounded, MADV_HUGEPAGE);
    std::memset(data, 0, rounded);
  }
  ~BigBuffer() { std::free(data); }
  std::uint32_t* data;
};

struct Scene {
  BigBuffer texture{std::size_t{kWidth} * kHeight * 4};
  BigBuffer target{std::size_t{kWidth} * kHeight * 4};
  Scene() {
    for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight; ++i) {
      texture.data[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xFF000000u;
    }
  }
};

Scene& SharedScene() {
  static Scene scene;
  return scene;
}

void RuntimeDraw(benchmark::State& bench) {
  Scene& scene = SharedScene();
  const auto program = DecodePixelShader(kGreyLevelTokens);
  TextureView texture;
  texture.format = D3DFMT_A8R8G8B8;
  texture.fetch = FindTexelFetch(D3DFMT_A8R8G8B8);
  texture.levelCount = 1;
  texture.levels[0] = {reinterpret_cast<std::uint8_t*>(scene.texture.data), kWidth * 4, kWidth,
                       kHeight};
  float constants[32][4] = {{0.299f, 0.587f, 0.114f, 0.0f}};
  DrawState state;
  state.target = {reinterpret_cast<std::uint8_t*>(scene.target.data), kWidth * 4, kWidth, kHeight,
                  D3DFMT_A8R8G8B8};
  state.viewport = {0, 0, kWidth, kHeight, 0.0f, 1.0f};
  state.fvf = 0x144;
  state.cullMode = D3DCULL_NONE;
  state.alphaBlend = true;
  state.srcBlend = D3DBLEND_SRCALPHA;
  state.destBlend = D3DBLEND_INVSRCALPHA;
  state.samplers[0].addressU = state.samplers[0].addressV = D3DTADDRESS_CLAMP;
  state.samplers[0].magFilter = state.samplers[0].minFilter = D3DTEXF_LINEAR;
  state.textures[0] = &texture;
  state.pixelShader = &*program;
  state.shaderConstants = constants;
  struct Vertex {
    float x, y, z, rhw;
    std::uint32_t color;
    float u, v;
  };
  const float w = kWidth - 0.5f;
  const float h = kHeight - 0.5f;
  const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, ~0u, 0, 0},
                          {-0.5f, h, 0, 1, ~0u, 0, 1},
                          {w, h, 0, 1, ~0u, 1, 1},
                          {w, -0.5f, 0, 1, ~0u, 1, 0}};
  for (auto _ : bench) {
    DrawPrimitiveSoft(state, D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kWidth * kHeight);
}

// The same per-pixel work written out by hand: bilinear fetch at the pixel's
// texture coordinate, luminance, level, blend with the target, write.
void HandWrittenLoop(benchmark::State& bench) {
  Scene& scene = SharedScene();
  const std::uint32_t* texels = scene.texture.data;
  std::uint32_t* target = scene.target.data;
  const auto channel = [](std::uint32_t v, int shift) {
    return static_cast<float>((v >> shift) & 0xFF) * (1.0f / 255.0f);
  };
  for (auto _ : bench) {
    for (int y = 0; y < kHeight; ++y) {
      const float v = (static_cast<float>(y) + 0.5f) / kHeight;
      const float ty = v * kHeight - 0.5f;
      const int j0 = std::clamp(static_cast<int>(std::floor(ty)), 0, kHeight - 1);
      const int j1 = std::min(j0 + 1, kHeight - 1);
      const float fy = ty - std::floor(ty);
      std::uint32_t* out = target + std::size_t{kWidth} * y;
      for (int x = 0; x < kWidth; ++x) {
        const float u = (static_cast<float>(x) + 0.5f) / kWidth;
        const float tx = u * kWidth - 0.5f;
        const int i0 = std::clamp(static_cast<int>(std::floor(tx)), 0, kWidth - 1);
        const int i1 = std::min(i0 + 1, kWidth - 1);
        const float fx = tx - std::floor(tx);
        const std::uint32_t a = texels[std::size_t{kWidth} * j0 + i0];
        const std::uint32_t b = texels[std::size_t{kWidth} * j0 + i1];
        const std::uint32_t c = texels[std::size_t{kWidth} * j1 + i0];
        const std::uint32_t d = texels[std::size_t{kWidth} * j1 + i1];
        float rgb[3];
        for (int k = 0; k < 3; ++k) {
          const int shift = 16 - 8 * k;
          const float top = channel(a, shift) + (channel(b, shift) - channel(a, shift)) * fx;
          const float bottom = channel(c, shift) + (channel(d, shift) - channel(c, shift)) * fx;
          rgb[k] = top + (bottom - top) * fy;
        }
        const float luminance = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
        const float level = luminance >= 0.75f   ? 1.0f
                            : luminance >= 0.5f  ? 0.666f
                            : luminance >= 0.25f ? 0.333f
                                                 : 0.0f;
        const std::uint32_t old = out[x];
        std::uint32_t packed = 0;
        for (int k = 0; k < 4; ++k) {
          const int shift = k == 3 ? 24 : 16 - 8 * k;
          const float blended = level * level + channel(old, shift) * (1.0f - level);
          packed |= static_cast<std::uint32_t>(std::clamp(blended, 0.0f, 1.0f) * 255.0f + 0.5f)
                    << shift;
        }
        out[x] = packed;
      }
    }
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kWidth * kHeight);
}

BENCHMARK(RuntimeDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HandWrittenLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
