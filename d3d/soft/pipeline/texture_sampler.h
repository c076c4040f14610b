// Texture sampling for the pixel stage: point and linear filtering, mip
// selection, and the wrap, mirror, clamp, border and mirror-once addressing
// modes, over a span of coordinates at once.
#pragma once

#include <array>
#include <cstdint>

#include "d3d/d3d9_types.h"
#include "d3d/soft/pipeline/texel_fetch.h"

namespace d3dsoft {

struct TextureLevelView {
  const std::uint8_t* bits = nullptr;
  std::uint32_t pitch = 0;  // bytes per row (per row of blocks for block formats)
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// A 2D texture as the sampler reads it; levels from the largest down.
struct TextureView {
  static constexpr int kMaxLevels = 16;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  TexelFetch fetch = nullptr;
  int levelCount = 0;
  std::array<TextureLevelView, kMaxLevels> levels{};
};

// The sampler states that decide a lookup.
struct SamplerSetup {
  DWORD addressU = 1;  // D3DTADDRESS_WRAP
  DWORD addressV = 1;
  D3DCOLOR border = 0;
  DWORD magFilter = 1;  // D3DTEXF_POINT
  DWORD minFilter = 1;
  DWORD mipFilter = 0;  // D3DTEXF_NONE
  float lodBias = 0.0f;
  DWORD maxMipLevel = 0;
};

// Samples `count` texels at (u[i], v[i]) into out[channel][i]. A texture
// without texels (none bound, or a format the sampler cannot read) reads
// (0, 0, 0, 1). ddy, when given, is the row-to-row change of (u, v); the
// change along the span stands in for it otherwise. Without readsAlpha, out[3]
// may be left unwritten.
void SampleTexture(const TextureView* texture, const SamplerSetup& sampler, const float* u,
                   const float* v, int count, float lodBias, const float* ddy, float* const out[4],
                   bool readsAlpha = true);

}  // namespace d3dsoft
