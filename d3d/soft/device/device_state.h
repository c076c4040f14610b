// Everything a device draws with: render, texture-stage and sampler states,
// transforms, textures, vertex input, the pixel shader and its constants, the
// viewport. The rasterizer reads it; state blocks keep copies of parts of it.
#pragma once

#include <bitset>
#include <cstddef>

#include "d3d/d3d9.h"

namespace d3dsoft {

class PixelShader;
class TextureStorage;

constexpr DWORD kRenderStateCount = 256;
constexpr DWORD kTextureStageCount = 8;
constexpr DWORD kStageStateCount = D3DTSS_CONSTANT + 1;
// Pixel samplers 0 to 15, then the displacement-map sampler and the four
// vertex samplers (D3DDMAPSAMPLER to D3DVERTEXTEXTURESAMPLER3).
constexpr DWORD kSamplerSlotCount = 21;
constexpr DWORD kSamplerStateCount = D3DSAMP_DMAPOFFSET + 1;
// Transform numbers run up to the last world matrix, D3DTS_WORLDMATRIX(255).
constexpr DWORD kTransformCount = 512;
// Float constants c0 to c31 of ps_2_0.
constexpr DWORD kPixelShaderConstantCount = 32;

// The slot of a sampler or texture stage number, or -1 if there is none.
int SamplerSlot(DWORD sampler);

bool IsRenderState(DWORD state);
bool IsTransformState(DWORD state);

struct StreamSource {
  IDirect3DVertexBuffer9* buffer = nullptr;
  UINT offset = 0;
  UINT stride = 0;
};

struct DeviceState {
  DWORD renderStates[kRenderStateCount] = {};
  DWORD stageStates[kTextureStageCount][kStageStateCount] = {};
  DWORD samplerStates[kSamplerSlotCount][kSamplerStateCount] = {};
  // Bound textures and the pixel shader hold internal references.
  TextureStorage* textures[kSamplerSlotCount] = {};
  D3DMATRIX transforms[kTransformCount] = {};
  DWORD fvf = 0;
  StreamSource stream0;
  float nPatchSegments = 0.0f;
  PixelShader* pixelShader = nullptr;
  float pixelShaderConstants[kPixelShaderConstantCount][4] = {};
  D3DVIEWPORT9 viewport = {};
};

// Which parts of a DeviceState a state block holds.
struct StateMask {
  std::bitset<kRenderStateCount> renderStates;
  std::bitset<kStageStateCount> stageStates[kTextureStageCount];
  std::bitset<kSamplerStateCount> samplerStates[kSamplerSlotCount];
  std::bitset<kSamplerSlotCount> textures;
  std::bitset<kTransformCount> transforms;
  std::bitset<kPixelShaderConstantCount> pixelShaderConstants;
  bool fvf = false;
  bool vertexShader = false;
  bool stream0 = false;
  bool nPatchMode = false;
  bool pixelShader = false;
  bool viewport = false;
};

// Binding with reference counting: the new object gains an internal
// reference, the old one loses its.
void BindTexture(DeviceState& state, int slot, TextureStorage* texture);
void BindPixelShader(DeviceState& state, PixelShader* shader);
// Drops every texture and shader reference the state holds.
void UnbindAll(DeviceState& state);

// Copies the parts named by the mask from one state to another.
void CopyMaskedState(const StateMask& mask, const DeviceState& from, DeviceState& to);

// The documented initial values, with the viewport covering the render target
// and depth testing on when the device has a depth buffer.
void SetDefaultState(DeviceState& state, UINT targetWidth, UINT targetHeight, bool depthBuffer);

}  // namespace d3dsoft
