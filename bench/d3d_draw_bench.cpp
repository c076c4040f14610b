// Painting a 3840 x 2160 back buffer with one screen-aligned quad that
// samples a 3840 x 2160 D3DFMT_A8R8G8B8 texture with linear filtering through
// the viewer's grey-level shader, alpha blending on: the software runtime's
// device against a hand-written loop that does the same work per pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d/d3d9.h"

namespace {

constexpr UINT kWidth = 3840;
constexpr UINT kHeight = 2160;

// Pixel shader bytecode handed to CreatePixelShader in Viewer; the hand-written loop below does
// the per-pixel work it is measured against.
const DWORD kGreyLevelTokens[] = {
    0xFFFF0200, 0x0200001F, 0x80000000, 0xB00F0000, 0x0200001F, 0x90000000, 0xA00F0800, 0x05000051,
    0xA00F0001, 0x00000000, 0x3EAA7EFA, 0x3F2A7EFA, 0x3F800000, 0x05000051, 0xA00F0002, 0x3E800000,
    0x00000000, 0x00000000, 0x00000000, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x03000008,
    0x800F0000, 0xA0E40000, 0x80E40000, 0x02000001, 0x800F0001, 0x80E40000, 0x02000001, 0x800F0000,
    0xA0000001, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058, 0x800F0000, 0x80E40001,
    0xA0550001, 0x80E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058, 0x800F0000,
    0x80E40001, 0xA0AA0001, 0x80E40000, 0x03000002, 0x800F0001, 0x80E40001, 0xA1000002, 0x04000058,
    0x800F0000, 0x80E40001, 0xA0FF0001, 0x80E40000, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF,
};

// Alpha is forced to 255, so every texel is opaque. Both benchmarks fill their pictures through
// this function, so they sample identical data.
std::uint32_t TexelValue(std::size_t i) {
  return static_cast<std::uint32_t>(i * 2654435761u) | 0xFF000000u;
}

// Layout handed to DrawPrimitiveUP with a stride of sizeof(ScreenVertex): position fields, a
// colour and one texture coordinate pair.
struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

// The device, texture and shader of the viewer at 3840 x 2160.
struct Viewer {
  // Members initialise in declaration order, so direct3d exists before the constructor body uses
  // it; the destructor releases everything in reverse order of creation.
  IDirect3D9* direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DPixelShader9* shader = nullptr;

  Viewer() {
    D3DPRESENT_PARAMETERS present{};
    present.BackBufferWidth = kWidth;
    present.BackBufferHeight = kHeight;
    present.BackBufferFormat = D3DFMT_A8R8G8B8;
    present.BackBufferCount = 1;
    present.SwapEffect = D3DSWAPEFFECT_FLIP;
    present.Windowed = TRUE;
    const HWND window = reinterpret_cast<HWND>(std::uintptr_t{1});
    direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device);
    device->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                          nullptr);
    D3DLOCKED_RECT locked{};
    // Rows are addressed through locked.Pitch, which may exceed kWidth * 4 bytes, while each value
    // comes from the packed index y * kWidth + x that the hand-written loop also uses.
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<BYTE*>(locked.pBits) +
                                                   std::size_t{y} * locked.Pitch);
      for (UINT x = 0; x < kWidth; ++x) row[x] = TexelValue(std::size_t{y} * kWidth + x);
    }
    texture->UnlockRect(0);
    device->CreatePixelShader(kGreyLevelTokens, &shader);
    const float weights[4] = {0.299f, 0.587f, 0.114f, 0.0f};
    device->SetPixelShader(shader);
    // The hand-written loop uses these same three weights in its luminance sum.
    device->SetPixelShaderConstantF(0, weights, 1);
    device->SetTexture(0, texture);
    device->SetFVF(0x144);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Each draw mixes with the back buffer by source alpha, and nothing clears the buffer, so
    // every frame blends over the last, just as the hand-written loop blends over its persistent
    // target.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Linear filtering with clamped addressing matches the hand-written fetch, whose neighbour
    // indices stop at the last row and column.
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }

  ~Viewer() {
    shader->Release();
    texture->Release();
    device->Release();
    direct3d->Release();
  }
};

void RuntimeDraw(benchmark::State& bench) {
  Viewer viewer;
  // Corners are offset half a pixel up and left, the Direct3D 9 convention that aligns pixel
  // centres with texel centres, so each of the 3840 x 2160 pixels maps to one texel. Four vertices
  // as a triangle fan make two triangles.
  const float w = kWidth - 0.5f;
  const float h = kHeight - 0.5f;
  const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0, 1, ~0u, 0, 0},
                                {-0.5f, h, 0, 1, ~0u, 0, 1},
                                {w, h, 0, 1, ~0u, 1, 1},
                                {w, -0.5f, 0, 1, ~0u, 1, 0}};
  // Each iteration draws one frame between BeginScene and EndScene with no Present, so only the
  // draw is timed. A nonzero draw result ends the run as skipped with an error.
  for (auto _ : bench) {
    viewer.device->BeginScene();
    if (viewer.device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex)) != 0) {
      bench.SkipWithError("DrawPrimitiveUP failed");
    }
    viewer.device->EndScene();
  }
  // Items are pixels: 8,294,400 per iteration.
  bench.SetItemsProcessed(bench.iterations() * kWidth * kHeight);
}

// The same per-pixel work written out by hand: bilinear fetch at the pixel's
// texture coordinate, luminance, level, blend with the target, write.
void HandWrittenLoop(benchmark::State& bench) {
  std::vector<std::uint32_t> texels(std::size_t{kWidth} * kHeight);
  for (std::size_t i = 0; i < texels.size(); ++i) texels[i] = TexelValue(i);
  std::vector<std::uint32_t> target(texels.size(), 0);
  const auto channel = [](std::uint32_t v, int shift) {
    return static_cast<float>((v >> shift) & 0xFF) * (1.0f / 255.0f);
  };
  const int width = kWidth, height = kHeight;
  for (auto _ : bench) {
    for (int y = 0; y < height; ++y) {
      // The texture matches the screen, so ty works out to about y: each pixel lands near one
      // texel centre and fy stays near 0, yet both rows are still fetched and blended as the
      // sampler would.
      const float ty = (static_cast<float>(y) + 0.5f) / height * height - 0.5f;
      const int j0 = std::clamp(static_cast<int>(std::floor(ty)), 0, height - 1);
      // On the last row j1 stays at j0, matching clamped addressing.
      const int j1 = std::min(j0 + 1, height - 1);
      const float fy = ty - std::floor(ty);
      std::uint32_t* out = target.data() + std::size_t{kWidth} * y;
      for (int x = 0; x < width; ++x) {
        const float tx = (static_cast<float>(x) + 0.5f) / width * width - 0.5f;
        const int i0 = std::clamp(static_cast<int>(std::floor(tx)), 0, width - 1);
        const int i1 = std::min(i0 + 1, width - 1);
        const float fx = tx - std::floor(tx);
        const std::uint32_t a = texels[std::size_t{kWidth} * j0 + i0];
        const std::uint32_t b = texels[std::size_t{kWidth} * j0 + i1];
        const std::uint32_t c = texels[std::size_t{kWidth} * j1 + i0];
        const std::uint32_t d = texels[std::size_t{kWidth} * j1 + i1];
        float rgb[3];
        for (int k = 0; k < 3; ++k) {
          // Shifts 16, 8 and 0 select red, green and blue of the A8R8G8B8 word.
          const int shift = 16 - 8 * k;
          const float top = channel(a, shift) + (channel(b, shift) - channel(a, shift)) * fx;
          const float bottom = channel(c, shift) + (channel(d, shift) - channel(c, shift)) * fx;
          rgb[k] = top + (bottom - top) * fy;
        }
        const float luminance = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
        // Luminance is cut to four steps; 0.6, for example, falls in the 0.5 band and becomes
        // 0.666.
        const float level = luminance >= 0.75f   ? 1.0f
                            : luminance >= 0.5f  ? 0.666f
                            : luminance >= 0.25f ? 0.333f
                                                 : 0.0f;
        const std::uint32_t old = out[x];
        std::uint32_t packed = 0;
        for (int k = 0; k < 4; ++k) {
          // k = 3 takes the alpha byte at shift 24. Each channel is clamped to 0..1 and rounded to
          // the nearest 8-bit step.
          const int shift = k == 3 ? 24 : 16 - 8 * k;
          const float blended = level * level + channel(old, shift) * (1.0f - level);
          packed |= static_cast<std::uint32_t>(std::clamp(blended, 0.0f, 1.0f) * 255.0f + 0.5f)
                    << shift;
        }
        out[x] = packed;
      }
    }
    // ClobberMemory keeps the stores to target from being dropped as unused.
    benchmark::ClobberMemory();
  }
  bench.SetItemsProcessed(bench.iterations() * kWidth * kHeight);
}

// Process CPU time counts the runtime's rasterizing threads as well.
BENCHMARK(RuntimeDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(HandWrittenLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
