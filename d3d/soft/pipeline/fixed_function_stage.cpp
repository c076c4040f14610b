/*
 * Computes texture stage 0 of the fixed-function pixel pipeline over a span, with one float row
 * per channel. CombineStage0 first checks for the common texture-times-diffuse setup and
 * multiplies directly. Otherwise, for each channel it takes the colour or alpha operation and its
 * arguments, resolves each argument to a row with Argument, and applies the operation with
 * Combine. StageReadsTexture lets callers skip sampling when neither operation reads the texture.
 */
#include "d3d/soft/pipeline/fixed_function_stage.h"

#include <algorithm>

#include "d3d/soft/shading/ps_machine.h"

namespace d3dsoft {

namespace {

bool ReadsTexture(DWORD op, DWORD arg1, DWORD arg2) {
  // SELECTARG1 reads only arg1, SELECTARG2 only arg2, and every other operation reads both; the
  // selector is masked so a modified texture argument still counts.
  if (op == D3DTOP_DISABLE) return false;
  const bool uses1 = op != D3DTOP_SELECTARG2;
  const bool uses2 = op != D3DTOP_SELECTARG1;
  return (uses1 && (arg1 & D3DTA_SELECTMASK) == D3DTA_TEXTURE) ||
         (uses2 && (arg2 & D3DTA_SELECTMASK) == D3DTA_TEXTURE);
}

// One argument row of channel k: the selected source, with the complement
// and alpha-replicate modifiers applied into `scratch` when needed.
const float* Argument(const DrawState& state, DWORD arg, int k, const float* const diffuse[4],
                      const float* const texture[4], float* scratch, int count) {
  // Alpha replicate makes any channel read the alpha row.
  const int channel = (arg & D3DTA_ALPHAREPLICATE) ? 3 : k;
  const float* row = nullptr;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE:
      row = texture[channel];
      break;
    case D3DTA_TFACTOR: {
      // The factor is packed as ARGB: red at bit 16, green 8, blue 0, alpha 24. For example,
      // 0x80FF4000 for green gives 0x40, about 0.251.
      const int shift = channel == 3 ? 24 : 16 - 8 * channel;
      std::fill_n(scratch, count,
                  static_cast<float>((state.textureFactor >> shift) & 0xFF) / 255.0f);
      row = scratch;
      break;
    }
    // Specular reads as 0 in every channel.
    case D3DTA_SPECULAR:
      std::fill_n(scratch, count, 0.0f);
      row = scratch;
      break;
    default:
      // Covers diffuse, current (the diffuse colour at stage 0) and any other selector.
      row = diffuse[channel];
      break;  // diffuse, and current at stage 0
  }
  if (arg & D3DTA_COMPLEMENT) {
    // When row is already scratch, this works in place, since each element is read before it is
    // written.
    for (int i = 0; i < count; ++i) scratch[i] = 1.0f - row[i];
    row = scratch;
  }
  return row;
}

void Combine(DWORD op, const float* a, const float* b, const float* current, float* out,
             int count) {
  // Results are capped to [0, 1] where the operation can leave that range; for example, ADDSIGNED
  // gives 0.3 + 0.4 - 0.5 = 0.2. DISABLE passes through current, which is the diffuse row here.
  switch (op) {
    case D3DTOP_DISABLE:
      std::copy_n(current, count, out);
      break;
    case D3DTOP_SELECTARG1:
      std::copy_n(a, count, out);
      break;
    case D3DTOP_SELECTARG2:
      std::copy_n(b, count, out);
      break;
    case D3DTOP_MODULATE2X:
      for (int i = 0; i < count; ++i) out[i] = std::min(a[i] * b[i] * 2.0f, 1.0f);
      break;
    case D3DTOP_MODULATE4X:
      for (int i = 0; i < count; ++i) out[i] = std::min(a[i] * b[i] * 4.0f, 1.0f);
      break;
    case D3DTOP_ADD:
      for (int i = 0; i < count; ++i) out[i] = std::min(a[i] + b[i], 1.0f);
      break;
    case D3DTOP_ADDSIGNED:
      for (int i = 0; i < count; ++i) out[i] = std::clamp(a[i] + b[i] - 0.5f, 0.0f, 1.0f);
      break;
    case D3DTOP_SUBTRACT:
      for (int i = 0; i < count; ++i) out[i] = std::max(a[i] - b[i], 0.0f);
      break;
    default:  // D3DTOP_MODULATE and the operations this stage does not offer
      for (int i = 0; i < count; ++i) out[i] = a[i] * b[i];
      break;
  }
}

// Texture times diffuse colour for every channel, the stage a textured
// sprite or model uses, in one pass over the lanes.
bool ModulatesTextureByDiffuse(const DrawState& state) {
  const auto plain = [](DWORD a, DWORD b) {
    // Exact equality, so any modifier bit rules the shortcut out; the texture may be either
    // argument.
    return (a == D3DTA_TEXTURE && (b == D3DTA_DIFFUSE || b == D3DTA_CURRENT)) ||
           (b == D3DTA_TEXTURE && (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT));
  };
  return state.colorOp == D3DTOP_MODULATE && state.alphaOp == D3DTOP_MODULATE &&
         plain(state.colorArg1, state.colorArg2) && plain(state.alphaArg1, state.alphaArg2);
}

}  // namespace

bool StageReadsTexture(const DrawState& state) {
  return ReadsTexture(state.colorOp, state.colorArg1, state.colorArg2) ||
         ReadsTexture(state.alphaOp, state.alphaArg1, state.alphaArg2);
}

void CombineStage0(const DrawState& state, const float* const diffuse[4],
                   const float* const texture[4], float* const out[4], int count) {
  if (ModulatesTextureByDiffuse(state)) {
    for (int i = 0; i < count; ++i) {
      for (int k = 0; k < 4; ++k) out[k][i] = texture[k][i] * diffuse[k][i];
    }
    return;
  }
  // Separate scratch rows for the two arguments, so resolving b cannot overwrite a row that a
  // points to; both hold kPsLanes values, which bounds count.
  alignas(64) float scratchA[kPsLanes];
  alignas(64) float scratchB[kPsLanes];
  for (int k = 0; k < 4; ++k) {
    const bool alpha = k == 3;
    const DWORD op = alpha ? state.alphaOp : state.colorOp;
    const DWORD arg1 = alpha ? state.alphaArg1 : state.colorArg1;
    const DWORD arg2 = alpha ? state.alphaArg2 : state.colorArg2;
    const float* a = Argument(state, arg1, k, diffuse, texture, scratchA, count);
    const float* b = Argument(state, arg2, k, diffuse, texture, scratchB, count);
    Combine(op, a, b, diffuse[k], out[k], count);
  }
}

}  // namespace d3dsoft
