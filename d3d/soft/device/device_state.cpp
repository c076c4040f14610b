/*
 * Holds the data rules for DeviceState. It checks which render-state and transform numbers exist,
 * maps sampler numbers to array slots, and binds textures and the pixel shader with reference
 * counting. It also copies the parts a StateMask selects from one state to another and resets a
 * state to its initial values. The defaults table serves two purposes: it is the list of known
 * render states, and it supplies their initial values. Both CopyMaskedState and SetDefaultState
 * rely on the Bind functions or plain assignment, so references only move where a texture or
 * shader pointer is copied.
 */
#include "d3d/soft/device/device_state.h"

#include <bit>

#include "d3d/soft/resources/texture_storage.h"
#include "d3d/soft/shading/pixel_shader.h"

namespace d3dsoft {
namespace {

// Float render states are stored as the raw bits of the float in a DWORD slot, so 1.0f is kept as
// 0x3F800000 and read back unchanged by reinterpreting it the same way.
DWORD FloatBits(float value) {
  return std::bit_cast<DWORD>(value);
}

// One row of the defaults table: a render-state number and the DWORD stored for it.
struct RenderStateDefault {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

// Every render state with its initial value; D3DRS_ZENABLE is set apart.
const RenderStateDefault kRenderStateDefaults[] = {
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
    {D3DRS_ZWRITEENABLE, TRUE},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_LASTPIXEL, TRUE},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},
    {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},
    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
    {D3DRS_ALPHAREF, 0},
    {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
    {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_SPECULARENABLE, FALSE},
    {D3DRS_FOGCOLOR, 0},
    {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGSTART, FloatBits(0.0f)},
    {D3DRS_FOGEND, FloatBits(1.0f)},
    {D3DRS_FOGDENSITY, FloatBits(1.0f)},
    {D3DRS_RANGEFOGENABLE, FALSE},
    {D3DRS_STENCILENABLE, FALSE},
    {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_STENCILREF, 0},
    {D3DRS_STENCILMASK, 0xFFFFFFFF},
    {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
    {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    {D3DRS_WRAP0, 0},
    {D3DRS_WRAP1, 0},
    {D3DRS_WRAP2, 0},
    {D3DRS_WRAP3, 0},
    {D3DRS_WRAP4, 0},
    {D3DRS_WRAP5, 0},
    {D3DRS_WRAP6, 0},
    {D3DRS_WRAP7, 0},
    {D3DRS_CLIPPING, TRUE},
    {D3DRS_LIGHTING, TRUE},
    {D3DRS_AMBIENT, 0},
    {D3DRS_FOGVERTEXMODE, D3DFOG_NONE},
    {D3DRS_COLORVERTEX, TRUE},
    {D3DRS_LOCALVIEWER, TRUE},
    {D3DRS_NORMALIZENORMALS, FALSE},
    {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
    {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
    {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
    {D3DRS_VERTEXBLEND, D3DVBF_DISABLE},
    {D3DRS_CLIPPLANEENABLE, 0},
    {D3DRS_POINTSIZE, FloatBits(1.0f)},
    {D3DRS_POINTSIZE_MIN, FloatBits(1.0f)},
    {D3DRS_POINTSPRITEENABLE, FALSE},
    {D3DRS_POINTSCALEENABLE, FALSE},
    {D3DRS_POINTSCALE_A, FloatBits(1.0f)},
    {D3DRS_POINTSCALE_B, FloatBits(0.0f)},
    {D3DRS_POINTSCALE_C, FloatBits(0.0f)},
    {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
    {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    {D3DRS_PATCHEDGESTYLE, D3DPATCHEDGE_DISCRETE},
    {D3DRS_DEBUGMONITORTOKEN, D3DDMT_ENABLE},
    {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
    {D3DRS_INDEXEDVERTEXBLENDENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0xF},
    {D3DRS_TWEENFACTOR, FloatBits(0.0f)},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_POSITIONDEGREE, D3DDEGREE_CUBIC},
    {D3DRS_NORMALDEGREE, D3DDEGREE_LINEAR},
    {D3DRS_SCISSORTESTENABLE, FALSE},
    {D3DRS_SLOPESCALEDEPTHBIAS, 0},
    {D3DRS_ANTIALIASEDLINEENABLE, FALSE},
    {D3DRS_MINTESSELLATIONLEVEL, FloatBits(1.0f)},
    {D3DRS_MAXTESSELLATIONLEVEL, FloatBits(1.0f)},
    {D3DRS_ADAPTIVETESS_X, FloatBits(0.0f)},
    {D3DRS_ADAPTIVETESS_Y, FloatBits(0.0f)},
    {D3DRS_ADAPTIVETESS_Z, FloatBits(1.0f)},
    {D3DRS_ADAPTIVETESS_W, FloatBits(0.0f)},
    {D3DRS_ENABLEADAPTIVETESSELLATION, FALSE},
    {D3DRS_TWOSIDEDSTENCILMODE, FALSE},
    {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP},
    {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
    {D3DRS_COLORWRITEENABLE1, 0xF},
    {D3DRS_COLORWRITEENABLE2, 0xF},
    {D3DRS_COLORWRITEENABLE3, 0xF},
    {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
    {D3DRS_SRGBWRITEENABLE, 0},
    {D3DRS_DEPTHBIAS, 0},
    {D3DRS_WRAP8, 0},
    {D3DRS_WRAP9, 0},
    {D3DRS_WRAP10, 0},
    {D3DRS_WRAP11, 0},
    {D3DRS_WRAP12, 0},
    {D3DRS_WRAP13, 0},
    {D3DRS_WRAP14, 0},
    {D3DRS_WRAP15, 0},
    {D3DRS_SEPARATEALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
    {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
    {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
};

// Each state number in the table sets its bit; a number of kRenderStateCount (256) or more would
// make std::bitset::set throw std::out_of_range, so every entry must stay below 256.
std::bitset<kRenderStateCount> KnownRenderStates() {
  std::bitset<kRenderStateCount> known;
  for (const RenderStateDefault& entry : kRenderStateDefaults) known.set(entry.state);
  return known;
}

// Stage 0 multiplies texture by current colour and takes alpha from the texture alone; stages 1 to
// 7 start disabled. Each stage reads the texture coordinate set equal to its own number, so stage
// 3 uses set 3. Stage states not listed keep the zero left by the reset in SetDefaultState.
void SetDefaultStageStates(DeviceState& state) {
  for (DWORD stage = 0; stage < kTextureStageCount; ++stage) {
    DWORD* values = state.stageStates[stage];
    values[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    values[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    values[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    values[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    values[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    values[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    values[D3DTSS_TEXCOORDINDEX] = stage;
    values[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    values[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    values[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    values[D3DTSS_RESULTARG] = D3DTA_CURRENT;
  }
}

// Applies to all 21 slots, including the displacement-map and vertex samplers: wrap addressing,
// point filtering and no mip filtering. Unlisted sampler states stay zero.
void SetDefaultSamplerStates(DeviceState& state) {
  for (DWORD slot = 0; slot < kSamplerSlotCount; ++slot) {
    DWORD* values = state.samplerStates[slot];
    values[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
    values[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
    values[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    values[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
    values[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    values[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    values[D3DSAMP_MAXANISOTROPY] = 1;
  }
}

}  // namespace

// Pixel samplers 0 to 15 keep their number; D3DDMAPSAMPLER maps to 16 and D3DVERTEXTEXTURESAMPLER0
// to 3 map to 17 to 20. For example, D3DVERTEXTEXTURESAMPLER0, which is D3DDMAPSAMPLER + 1, gives
// 16 + 1 = 17. Numbers 16 to 255 and anything past the last vertex sampler give -1.
int SamplerSlot(DWORD sampler) {
  constexpr DWORD kPixelSamplers = 16;
  if (sampler < kPixelSamplers) return static_cast<int>(sampler);
  if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) {
    return static_cast<int>(kPixelSamplers + sampler - D3DDMAPSAMPLER);
  }
  return -1;
}

// The set is built once, on the first call. The bound check comes before test so that
// std::bitset::test never sees a position of 256 or more. Only numbers that appear in the defaults
// table count, so the gaps between defined states are refused.
bool IsRenderState(DWORD state) {
  static const std::bitset<kRenderStateCount> known = KnownRenderStates();
  return state < kRenderStateCount && known.test(state);
}

// View, projection, the eight texture matrices and every world matrix from D3DTS_WORLD up to 511
// are accepted; each accepted number is a direct index into transforms.
bool IsTransformState(DWORD state) {
  return state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
         (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
         (state >= D3DTS_WORLD && state < kTransformCount);
}

// The slot is not range-checked, so callers must pass 0 to 20. Rebinding the same pointer returns
// early, leaving the counts untouched. The new reference is taken and the slot updated before the
// old reference is released, so the state no longer names the old texture when its count drops.
void BindTexture(DeviceState& state, int slot, TextureStorage* texture) {
  TextureStorage*& bound = state.textures[slot];
  if (bound == texture) return;
  if (texture != nullptr) texture->AddInternalRef();
  TextureStorage* previous = bound;
  bound = texture;
  if (previous != nullptr) previous->ReleaseInternalRef();
}

// Same order as BindTexture: early return on the same shader, add the new reference, store it,
// then release the previous one.
void BindPixelShader(DeviceState& state, PixelShader* shader) {
  if (state.pixelShader == shader) return;
  if (shader != nullptr) shader->AddInternalRef();
  PixelShader* previous = state.pixelShader;
  state.pixelShader = shader;
  if (previous != nullptr) previous->ReleaseInternalRef();
}

// Slots that are already empty return early inside BindTexture; afterwards the state holds no
// texture or shader references.
void UnbindAll(DeviceState& state) {
  for (int slot = 0; slot < static_cast<int>(kSamplerSlotCount); ++slot) {
    BindTexture(state, slot, nullptr);
  }
  BindPixelShader(state, nullptr);
}

namespace {

// Stages and slots with an empty mask are skipped whole. Otherwise each entry whose bit is set is
// copied alone, so unmarked entries in the target keep their values.
void CopyMaskedStageAndSamplerStates(const StateMask& mask, const DeviceState& from,
                                     DeviceState& to) {
  for (DWORD stage = 0; stage < kTextureStageCount; ++stage) {
    if (mask.stageStates[stage].none()) continue;
    for (DWORD type = 0; type < kStageStateCount; ++type) {
      if (mask.stageStates[stage].test(type)) {
        to.stageStates[stage][type] = from.stageStates[stage][type];
      }
    }
  }
  for (DWORD slot = 0; slot < kSamplerSlotCount; ++slot) {
    if (mask.samplerStates[slot].none()) continue;
    for (DWORD type = 0; type < kSamplerStateCount; ++type) {
      if (mask.samplerStates[slot].test(type)) {
        to.samplerStates[slot][type] = from.samplerStates[slot][type];
      }
    }
  }
}

}  // namespace

// Used in both directions between live and block state. Textures and the pixel shader go through
// the Bind functions so that the target takes its own references; everything else is plain
// assignment. StateMask::vertexShader is not read, since DeviceState has no vertex shader field.
void CopyMaskedState(const StateMask& mask, const DeviceState& from, DeviceState& to) {
  for (DWORD state = 0; state < kRenderStateCount; ++state) {
    if (mask.renderStates.test(state)) to.renderStates[state] = from.renderStates[state];
  }
  CopyMaskedStageAndSamplerStates(mask, from, to);
  for (DWORD slot = 0; slot < kSamplerSlotCount; ++slot) {
    if (mask.textures.test(slot)) BindTexture(to, static_cast<int>(slot), from.textures[slot]);
  }
  for (DWORD index = 0; index < kTransformCount; ++index) {
    if (mask.transforms.test(index)) to.transforms[index] = from.transforms[index];
  }
  for (DWORD index = 0; index < kPixelShaderConstantCount; ++index) {
    if (!mask.pixelShaderConstants.test(index)) continue;
    // Each marked constant register copies all four of its float components.
    for (int lane = 0; lane < 4; ++lane) {
      to.pixelShaderConstants[index][lane] = from.pixelShaderConstants[index][lane];
    }
  }
  if (mask.fvf) to.fvf = from.fvf;
  if (mask.stream0) to.stream0 = from.stream0;
  // The nPatchMode mask bit guards the nPatchSegments value.
  if (mask.nPatchMode) to.nPatchSegments = from.nPatchSegments;
  if (mask.pixelShader) BindPixelShader(to, from.pixelShader);
  if (mask.viewport) to.viewport = from.viewport;
}

// The whole struct is zeroed first, so any state not named below starts at 0, including the
// texture and shader pointers.
void SetDefaultState(DeviceState& state, UINT targetWidth, UINT targetHeight, bool depthBuffer) {
  state = DeviceState{};
  for (const RenderStateDefault& entry : kRenderStateDefaults) {
    state.renderStates[entry.state] = entry.value;
  }
  // Must come after the table loop, which writes D3DZB_FALSE for this state.
  state.renderStates[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
  SetDefaultStageStates(state);
  SetDefaultSamplerStates(state);
  // All 512 matrices become identity, including unused numbers between the defined ranges.
  for (D3DMATRIX& matrix : state.transforms) {
    matrix = D3DMATRIX{};
    matrix._11 = matrix._22 = matrix._33 = matrix._44 = 1.0f;
  }
  // Covers the whole target with depth range 0 to 1; a 640 by 480 target gives X 0, Y 0, Width
  // 640, Height 480.
  state.viewport = {0, 0, targetWidth, targetHeight, 0.0f, 1.0f};
}

}  // namespace d3dsoft
