/*
 * Copies into a DrawState what a draw reads from the device. This covers the render target and
 * depth views, the viewport and transforms, the vertex layout, the honoured render states, texture
 * stage 0's operations and arguments, each sampler's settings and texture, and the pixel shader.
 * Texture views are built inside the caller's SamplerTextures array. The state points into that
 * array and into the device's shader program and constants, so all of these must stay alive for
 * the draw.
 */
#include "d3d/soft/pipeline/gather_draw_state.h"

#include <bit>

#include "d3d/soft/device/device.h"
#include "d3d/soft/resources/surface.h"
#include "d3d/soft/resources/texture_storage.h"
#include "d3d/soft/shading/pixel_shader.h"

namespace d3dsoft {
namespace {

SurfaceView ViewOf(const Surface* surface) {
  // A missing surface gives a view with null bits; for the depth buffer, that turns the depth test
  // off.
  if (surface == nullptr) return {};
  const D3DSURFACE_DESC& desc = surface->desc();
  return {surface->bits(), surface->pitch(), desc.Width, desc.Height, desc.Format};
}

// Only plain textures are sampled; the others read as missing textures.
const TextureView* ViewOf(const TextureStorage* texture, TextureView& view) {
  // Any resource type other than D3DRTYPE_TEXTURE is left unsampled.
  if (texture == nullptr || texture->traits().type != D3DRTYPE_TEXTURE) return nullptr;
  view.format = texture->traits().format;
  view.fetch = FindTexelFetch(view.format);
  view.levelCount = 0;
  // Takes face 0's levels from level 0 up, up to kMaxLevels, and stops at the first missing
  // surface, so levelCount counts only contiguous levels.
  for (UINT level = 0; level < texture->traits().levels && level < TextureView::kMaxLevels;
       ++level) {
    const Surface* surface = texture->SurfaceAt(0, level);
    if (surface == nullptr) break;
    const SurfaceView s = ViewOf(surface);
    view.levels[level] = {s.bits, s.pitch, s.width, s.height};
    ++view.levelCount;
  }
  return &view;
}

SamplerSetup SamplerOf(const DWORD* states) {
  SamplerSetup s;
  s.addressU = states[D3DSAMP_ADDRESSU];
  s.addressV = states[D3DSAMP_ADDRESSV];
  s.border = states[D3DSAMP_BORDERCOLOR];
  s.magFilter = states[D3DSAMP_MAGFILTER];
  s.minFilter = states[D3DSAMP_MINFILTER];
  s.mipFilter = states[D3DSAMP_MIPFILTER];
  // The LOD bias is stored as a float's bits in a DWORD state, so it is reinterpreted, not
  // converted.
  s.lodBias = std::bit_cast<float>(states[D3DSAMP_MIPMAPLODBIAS]);
  s.maxMipLevel = states[D3DSAMP_MAXMIPLEVEL];
  return s;
}

}  // namespace

void GatherDrawState(Device& device, DrawState& state, SamplerTextures& textures) {
  const DeviceState& d = device.state();
  const DWORD* rs = d.renderStates;
  state.target = ViewOf(device.renderTarget());
  state.depth = ViewOf(device.depthStencil());
  state.viewport = d.viewport;
  state.world = d.transforms[D3DTS_WORLD];
  state.view = d.transforms[D3DTS_VIEW];
  state.projection = d.transforms[D3DTS_PROJECTION];
  state.fvf = d.fvf;
  state.cullMode = rs[D3DRS_CULLMODE];
  // The depth test needs both ZENABLE on and a depth buffer present.
  state.depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE && state.depth.bits != nullptr;
  state.depthFunc = rs[D3DRS_ZFUNC];
  state.depthWrite = rs[D3DRS_ZWRITEENABLE] != FALSE;
  state.clipping = rs[D3DRS_CLIPPING] != FALSE;
  state.alphaTest = rs[D3DRS_ALPHATESTENABLE] != FALSE;
  state.alphaFunc = rs[D3DRS_ALPHAFUNC];
  state.alphaRef = rs[D3DRS_ALPHAREF];
  state.alphaBlend = rs[D3DRS_ALPHABLENDENABLE] != FALSE;
  state.srcBlend = rs[D3DRS_SRCBLEND];
  state.destBlend = rs[D3DRS_DESTBLEND];
  state.blendOp = rs[D3DRS_BLENDOP];
  state.colorWriteMask = rs[D3DRS_COLORWRITEENABLE];
  state.textureFactor = rs[D3DRS_TEXTUREFACTOR];
  const DWORD* stage = d.stageStates[0];
  state.colorOp = stage[D3DTSS_COLOROP];
  state.colorArg1 = stage[D3DTSS_COLORARG1];
  state.colorArg2 = stage[D3DTSS_COLORARG2];
  state.alphaOp = stage[D3DTSS_ALPHAOP];
  state.alphaArg1 = stage[D3DTSS_ALPHAARG1];
  state.alphaArg2 = stage[D3DTSS_ALPHAARG2];
  for (int s = 0; s < DrawState::kSamplers; ++s) {
    state.samplers[s] = SamplerOf(d.samplerStates[s]);
    state.textures[s] = ViewOf(d.textures[s], textures[s]);
  }
  // With no shader bound the pointer is null and stage 0 shades instead.
  state.pixelShader = d.pixelShader ? &d.pixelShader->program() : nullptr;
  state.shaderConstants = d.pixelShaderConstants;
}

}  // namespace d3dsoft
