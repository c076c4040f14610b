// Everything a draw reads from the device: the render target, viewport,
// transforms, the render, texture-stage and sampler states that drawing
// honours, the bound textures and the pixel shader with its constants.
#pragma once

#include <array>
#include <cstdint>

#include "d3d/d3d9_states.h"
#include "d3d/d3d9_types.h"
#include "d3d/soft/pipeline/texture_sampler.h"
#include "d3d/soft/shading/ps_program.h"

namespace d3dsoft {

struct SurfaceView {
  std::uint8_t* bits = nullptr;
  std::uint32_t pitch = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct DrawState {
  static constexpr int kSamplers = 16;

  SurfaceView target;
  SurfaceView depth;  // bits null when the device has no depth buffer
  D3DVIEWPORT9 viewport{};
  D3DMATRIX world{};
  D3DMATRIX view{};
  D3DMATRIX projection{};
  DWORD fvf = 0;

  DWORD cullMode = D3DCULL_CCW;
  bool depthTest = false;  // only with a depth buffer
  DWORD depthFunc = D3DCMP_LESSEQUAL;
  bool depthWrite = true;
  bool clipping = true;
  bool alphaTest = false;
  DWORD alphaFunc = D3DCMP_ALWAYS;
  DWORD alphaRef = 0;
  bool alphaBlend = false;
  DWORD srcBlend = D3DBLEND_ONE;
  DWORD destBlend = D3DBLEND_ZERO;
  DWORD blendOp = D3DBLENDOP_ADD;
  DWORD colorWriteMask = 0xF;
  D3DCOLOR textureFactor = 0xFFFFFFFF;

  // Texture stage 0 (used without a pixel shader).
  DWORD colorOp = D3DTOP_MODULATE;
  DWORD colorArg1 = D3DTA_TEXTURE;
  DWORD colorArg2 = D3DTA_CURRENT;
  DWORD alphaOp = D3DTOP_SELECTARG1;
  DWORD alphaArg1 = D3DTA_TEXTURE;
  DWORD alphaArg2 = D3DTA_CURRENT;

  std::array<SamplerSetup, kSamplers> samplers{};
  std::array<const TextureView*, kSamplers> textures{};

  const PsProgram* pixelShader = nullptr;
  const float (*shaderConstants)[4] = nullptr;  // c0..c31
};

}  // namespace d3dsoft
