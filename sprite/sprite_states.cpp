/*
 * Holds the sprite's device states as tables and walks them in the same order in three places.
 * SetSpriteStates writes the sprite's values, and RecordSpriteStates wraps that walk in a
 * state-block recording. CallerStateSnapshot reads the caller's values of the same states and
 * later writes them back. The options choose the lists: vertex-processing states only when
 * untransformed, and blend or alpha-test states by canBlend. The snapshot stores values by
 * position in the walk, so Capture keeps its options for Restore.
 */
#include "sprite/sprite_states.h"

#include "sprite/sprite_transform.h"

namespace {

struct RenderStateValue {
  D3DRENDERSTATETYPE state;
  DWORD value;
};
struct StageStateValue {
  DWORD stage;
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};
struct SamplerStateValue {
  D3DSAMPLERSTATETYPE type;
  DWORD value;
};

// No culling lets a quad mirrored by negative scaling, whose winding is reversed, still draw. A
// colour write mask of 15 enables all four channels.
constexpr RenderStateValue kRasterStates[] = {
    {D3DRS_ZENABLE, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_WRAP0, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE},
    {D3DRS_SRGBWRITEENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 15},
};

// Only the untransformed mode goes through fixed-function vertex processing.
constexpr RenderStateValue kVertexProcessingStates[] = {
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
};

// The result is source times its alpha plus destination times one minus that alpha.
constexpr RenderStateValue kBlendStates[] = {
    {D3DRS_ALPHABLENDENABLE, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
};

// Without blend factors, texels of alpha 127/255 and more are drawn whole.
constexpr RenderStateValue kAlphaTestStates[] = {
    {D3DRS_ALPHATESTENABLE, TRUE},
    {D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL},
    {D3DRS_ALPHAREF, 0x7F},
};

// Stage 0 multiplies texture by vertex colour in both colour and alpha, so the draw colour tints
// and fades the image. Disabling stage 1 ends the cascade there.
constexpr StageStateValue kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {0, D3DTSS_TEXCOORDINDEX, 0},         {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
};

// Clamping keeps a source rectangle at the texture edge from sampling the opposite side.
constexpr SamplerStateValue kSamplerStates[] = {
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
    {D3DSAMP_MIPFILTER, D3DTEXF_NONE},     {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP},
    {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

// Calls `visit` for each render state the sprite owns in this mode.
template <typename Visit>
void ForEachRenderState(const SpriteStateOptions& options, Visit visit) {
  // This order fixes the array positions that Capture and Restore use.
  for (const auto& entry : kRasterStates) visit(entry);
  if (!options.pretransformed) {
    for (const auto& entry : kVertexProcessingStates) visit(entry);
  }
  if (options.canBlend) {
    for (const auto& entry : kBlendStates) visit(entry);
  } else {
    for (const auto& entry : kAlphaTestStates) visit(entry);
  }
}

}  // namespace

// In untransformed mode view and projection are identity, so the world matrix alone maps pixels to
// clip space. World is reset only in the CallerStates pass, because BeginBatch sets it after the
// sprite block is applied. The texture and stream are cleared in that pass only, so the caller
// block includes them.
void SetSpriteStates(IDirect3DDevice9* device, const SpriteStateOptions& options,
                     SpriteStatePass pass) {
  device->SetFVF(options.pretransformed ? kPretransformedSpriteFvf : kUntransformedSpriteFvf);
  device->SetVertexShader(nullptr);
  if (!options.pretransformed) {
    const D3DMATRIX identity = IdentityMatrix();
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &identity);
    if (pass == SpriteStatePass::CallerStates) device->SetTransform(D3DTS_WORLD, &identity);
  }
  device->SetNPatchMode(0.0f);
  ForEachRenderState(options, [device](const RenderStateValue& entry) {
    device->SetRenderState(entry.state, entry.value);
  });
  for (const auto& entry : kStageStates) {
    device->SetTextureStageState(entry.stage, entry.type, entry.value);
  }
  for (const auto& entry : kSamplerStates) device->SetSamplerState(0, entry.type, entry.value);
  if (pass == SpriteStatePass::CallerStates) {
    device->SetTexture(0, nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
  }
}

IDirect3DStateBlock9* RecordSpriteStates(IDirect3DDevice9* device,
                                         const SpriteStateOptions& options, SpriteStatePass pass) {
  // Either failure returns null, and RecordStateBlocks then drops to the snapshot path.
  if (FAILED(device->BeginStateBlock())) return nullptr;
  SetSpriteStates(device, options, pass);
  IDirect3DStateBlock9* block = nullptr;
  if (FAILED(device->EndStateBlock(&block))) return nullptr;
  return block;
}

// Clear first releases anything left from a capture that was never restored. The options are kept
// so that Restore walks the same lists.
void CallerStateSnapshot::Capture(IDirect3DDevice9* device, const SpriteStateOptions& options) {
  Clear();
  options_ = options;
  device->GetFVF(&fvf_);
  device->GetVertexShader(&vertexShader_);
  if (!options_.pretransformed) {
    device->GetTransform(D3DTS_VIEW, &view_);
    device->GetTransform(D3DTS_PROJECTION, &projection_);
    device->GetTransform(D3DTS_WORLD, &world_);
  }
  nPatchSegments_ = device->GetNPatchMode();
  // Longest walk: 11 raster, 5 vertex-processing and 3 alpha-test states make 19 render values,
  // with 10 stage and 5 sampler values, all within the 32 slots.
  size_t index = 0;
  ForEachRenderState(options_, [&](const RenderStateValue& entry) {
    device->GetRenderState(entry.state, &renderValues_[index++]);
  });
  index = 0;
  for (const auto& entry : kStageStates) {
    device->GetTextureStageState(entry.stage, entry.type, &stageValues_[index++]);
  }
  index = 0;
  for (const auto& entry : kSamplerStates) {
    device->GetSamplerState(0, entry.type, &samplerValues_[index++]);
  }
  device->GetTexture(0, &texture_);
  device->GetStreamSource(0, &stream_, &streamOffset_, &streamStride_);
  captured_ = true;
}

// Without a Capture since the last Clear, nothing is written.
void CallerStateSnapshot::Restore(IDirect3DDevice9* device) {
  if (!captured_) return;
  device->SetFVF(fvf_);
  device->SetVertexShader(vertexShader_);
  if (!options_.pretransformed) {
    device->SetTransform(D3DTS_VIEW, &view_);
    device->SetTransform(D3DTS_PROJECTION, &projection_);
    device->SetTransform(D3DTS_WORLD, &world_);
  }
  device->SetNPatchMode(nPatchSegments_);
  size_t index = 0;
  ForEachRenderState(options_, [&](const RenderStateValue& entry) {
    device->SetRenderState(entry.state, renderValues_[index++]);
  });
  index = 0;
  for (const auto& entry : kStageStates) {
    device->SetTextureStageState(entry.stage, entry.type, stageValues_[index++]);
  }
  index = 0;
  for (const auto& entry : kSamplerStates) {
    device->SetSamplerState(0, entry.type, samplerValues_[index++]);
  }
  device->SetTexture(0, texture_);
  device->SetStreamSource(0, stream_, streamOffset_, streamStride_);
  // Drops the shader, texture and stream references taken by the getters in Capture.
  Clear();
}

// Also run by the destructor. After it, Restore does nothing until the next Capture.
void CallerStateSnapshot::Clear() {
  if (vertexShader_) vertexShader_->Release();
  if (texture_) texture_->Release();
  if (stream_) stream_->Release();
  vertexShader_ = nullptr;
  texture_ = nullptr;
  stream_ = nullptr;
  captured_ = false;
}
