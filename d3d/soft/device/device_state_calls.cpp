// Render, texture-stage and sampler states, transforms, vertex input, the
// pixel shader and its constants, and the recording of state blocks. While a
// block is recorded the setters write into the block only.
#include <cmath>
#include <cstring>

#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device.h"
#include "d3d/soft/device/state_block.h"
#include "d3d/soft/resources/surface.h"
#include "d3d/soft/resources/texture_storage.h"
#include "d3d/soft/shading/pixel_shader.h"

namespace d3dsoft {
namespace {

// Only the defined stage-state ranges pass; numbers in the gaps between them are refused.
// D3DTSS_CONSTANT is the largest accepted value and equals kStageStateCount - 1, so any accepted
// type indexes stageStates directly.
bool IsStageState(DWORD type) {
  return (type >= D3DTSS_COLOROP && type <= D3DTSS_TEXCOORDINDEX) ||
         (type >= D3DTSS_BUMPENVLSCALE && type <= D3DTSS_TEXTURETRANSFORMFLAGS) ||
         (type >= D3DTSS_COLORARG0 && type <= D3DTSS_RESULTARG) || type == D3DTSS_CONSTANT;
}

// Sampler state 0 is refused; D3DSAMP_DMAPOFFSET is the largest and equals kSamplerStateCount - 1.
bool IsSamplerState(DWORD type) {
  return type >= D3DSAMP_ADDRESSU && type <= D3DSAMP_DMAPOFFSET;
}

// A NaN fails both comparisons and is refused.
bool IsUnitDepth(float z) {
  return z >= 0.0f && z <= 1.0f;
}

}  // namespace

// While a block is recorded, setters write into the block's values and leave the live state alone.
// The getters read state_ directly, so during recording they return the live value, not the one
// just recorded.
DeviceState& Device::TargetState() {
  return recording_ != nullptr ? recording_->values() : *state_;
}

// Returns null when nothing is recorded, so each setter's if-with-initializer marks the mask only
// during recording.
StateMask* Device::RecordingMask() {
  return recording_ != nullptr ? &recording_->mask() : nullptr;
}

// The state number is validated; the value is stored as given.
HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (!IsRenderState(state)) {
    return RefuseInvalid("IDirect3DDevice9::SetRenderState", "unknown render state");
  }
  TargetState().renderStates[state] = value;
  if (StateMask* mask = RecordingMask()) mask->renderStates.set(state);
  return D3D_OK;
}

// The null pointer check comes before the state check.
HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  const char* call = "IDirect3DDevice9::GetRenderState";
  if (value == nullptr) return RefuseInvalid(call, "null value");
  if (!IsRenderState(state)) return RefuseInvalid(call, "unknown render state");
  *value = state_->renderStates[state];
  return D3D_OK;
}

// The stage is checked against 8 before the type is used as an index.
HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kTextureStageCount || !IsStageState(type)) {
    return RefuseInvalid("IDirect3DDevice9::SetTextureStageState", "unknown stage or state");
  }
  TargetState().stageStates[stage][type] = value;
  if (StateMask* mask = RecordingMask()) mask->stageStates[stage].set(type);
  return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  const char* call = "IDirect3DDevice9::GetTextureStageState";
  if (value == nullptr) return RefuseInvalid(call, "null value");
  if (stage >= kTextureStageCount || !IsStageState(type)) {
    return RefuseInvalid(call, "unknown stage or state");
  }
  *value = state_->stageStates[stage][type];
  return D3D_OK;
}

// The sampler number is translated to its slot before indexing; for example,
// D3DVERTEXTEXTURESAMPLER0 writes slot 17.
HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
  int slot = SamplerSlot(sampler);
  if (slot < 0 || !IsSamplerState(type)) {
    return RefuseInvalid("IDirect3DDevice9::SetSamplerState", "unknown sampler or state");
  }
  TargetState().samplerStates[slot][type] = value;
  if (StateMask* mask = RecordingMask()) mask->samplerStates[slot].set(type);
  return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
  const char* call = "IDirect3DDevice9::GetSamplerState";
  if (value == nullptr) return RefuseInvalid(call, "null value");
  int slot = SamplerSlot(sampler);
  if (slot < 0 || !IsSamplerState(type)) return RefuseInvalid(call, "unknown sampler or state");
  *value = state_->samplerStates[slot][type];
  return D3D_OK;
}

// A null texture unbinds the slot and skips every check. A non-null one must convert through
// AsTexture, belong to this device and not live in system memory or the scratch pool. When a block
// is recorded, the binding and its reference go into the block's values.
HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) {
  const char* call = "IDirect3DDevice9::SetTexture";
  int slot = SamplerSlot(stage);
  if (slot < 0) return RefuseInvalid(call, "no such sampler");
  TextureStorage* storage = AsTexture(texture);
  if (texture != nullptr) {
    if (storage == nullptr) return RefuseInvalid(call, "not a texture of this runtime");
    if (&storage->device() != this) return RefuseInvalid(call, "texture of another device");
    D3DPOOL pool = storage->traits().pool;
    if (pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH) {
      return RefuseInvalid(call, "textures in system memory or the scratch pool cannot be used");
    }
  }
  BindTexture(TargetState(), slot, storage);
  if (StateMask* mask = RecordingMask()) mask->textures.set(slot);
  return D3D_OK;
}

// The result is cleared first, so it is null on every failure after the null check. A bound
// texture is returned with an added external reference, which the caller must release.
HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) {
  const char* call = "IDirect3DDevice9::GetTexture";
  if (texture == nullptr) return RefuseInvalid(call, "null result");
  *texture = nullptr;
  int slot = SamplerSlot(stage);
  if (slot < 0) return RefuseInvalid(call, "no such sampler");
  if (TextureStorage* bound = state_->textures[slot]) {
    bound->AddExternalRef();
    *texture = &bound->AsBaseTexture();
  }
  return D3D_OK;
}

// Any accepted number is a direct index into transforms (below 512).
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  const char* call = "IDirect3DDevice9::SetTransform";
  if (matrix == nullptr) return RefuseInvalid(call, "null matrix");
  if (!IsTransformState(state)) return RefuseInvalid(call, "unknown transform");
  TargetState().transforms[state] = *matrix;
  if (StateMask* mask = RecordingMask()) mask->transforms.set(state);
  return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  const char* call = "IDirect3DDevice9::GetTransform";
  if (matrix == nullptr) return RefuseInvalid(call, "null matrix");
  if (!IsTransformState(state)) return RefuseInvalid(call, "unknown transform");
  *matrix = state_->transforms[state];
  return D3D_OK;
}

// The sums are widened to 64 bits so they cannot wrap. With a 32-bit sum, X 0xFFFFFFFF plus Width
// 2 would give 1 and pass; widened, it gives 4294967297 and is refused. The viewport is checked
// against the current render target: on a 640-wide target, X 600 with Width 40 passes and Width 41
// is refused.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport) {
  const char* call = "IDirect3DDevice9::SetViewport";
  if (viewport == nullptr) return RefuseInvalid(call, "null viewport");
  const D3DSURFACE_DESC& target = renderTarget_->desc();
  if (viewport->Width == 0 || viewport->Height == 0 ||
      uint64_t{viewport->X} + viewport->Width > target.Width ||
      uint64_t{viewport->Y} + viewport->Height > target.Height) {
    return RefuseInvalid(call, "viewport empty or outside the render target");
  }
  if (!IsUnitDepth(viewport->MinZ) || !IsUnitDepth(viewport->MaxZ)) {
    return RefuseInvalid(call, "depth range outside 0 to 1");
  }
  TargetState().viewport = *viewport;
  if (StateMask* mask = RecordingMask()) mask->viewport = true;
  return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport) {
  if (viewport == nullptr) return RefuseInvalid("IDirect3DDevice9::GetViewport", "null viewport");
  *viewport = state_->viewport;
  return D3D_OK;
}

// Written as a negated >= so that a NaN count is refused along with negative ones.
HRESULT Device::SetNPatchMode(float segments) {
  if (!(segments >= 0.0f)) {
    return RefuseInvalid("IDirect3DDevice9::SetNPatchMode", "negative segment count");
  }
  TargetState().nPatchSegments = segments;
  if (StateMask* mask = RecordingMask()) mask->nPatchMode = true;
  return D3D_OK;
}

float Device::GetNPatchMode() {
  return state_->nPatchSegments;
}

// Any FVF value is stored without validation.
HRESULT Device::SetFVF(DWORD fvf) {
  TargetState().fvf = fvf;
  if (StateMask* mask = RecordingMask()) mask->fvf = true;
  return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf) {
  if (fvf == nullptr) return RefuseInvalid("IDirect3DDevice9::GetFVF", "null result");
  *fvf = state_->fvf;
  return D3D_OK;
}

// The device processes vertices with the fixed function only, so the one
// vertex shader it takes is none.
HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader) {
  // Only null is accepted. It changes no field but still marks the block's mask when one is
  // recorded.
  if (shader != nullptr) {
    return RefuseInvalid("IDirect3DDevice9::SetVertexShader", "the device has no vertex shaders");
  }
  if (StateMask* mask = RecordingMask()) mask->vertexShader = true;
  return D3D_OK;
}

// Always reports no vertex shader.
HRESULT Device::GetVertexShader(IDirect3DVertexShader9** shader) {
  if (shader == nullptr) return RefuseInvalid("IDirect3DDevice9::GetVertexShader", "null result");
  *shader = nullptr;
  return D3D_OK;
}

// Vertices come from memory (DrawPrimitiveUP); no vertex buffer can exist on
// this device, so stream 0 can only be emptied.
HRESULT Device::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9* streamData,
                                UINT offsetInBytes, UINT stride) {
  // Offset and stride are stored even though the buffer is always null.
  const char* call = "IDirect3DDevice9::SetStreamSource";
  if (streamNumber != 0) return RefuseInvalid(call, "the device has one stream");
  if (streamData != nullptr) return RefuseInvalid(call, "not a vertex buffer of this device");
  TargetState().stream0 = {nullptr, offsetInBytes, stride};
  if (StateMask* mask = RecordingMask()) mask->stream0 = true;
  return D3D_OK;
}

// The output pointers are checked before the stream number; the buffer returned is always null.
HRESULT Device::GetStreamSource(UINT streamNumber, IDirect3DVertexBuffer9** streamData,
                                UINT* offsetInBytes, UINT* stride) {
  const char* call = "IDirect3DDevice9::GetStreamSource";
  if (streamData == nullptr || offsetInBytes == nullptr || stride == nullptr) {
    return RefuseInvalid(call, "null result");
  }
  if (streamNumber != 0) return RefuseInvalid(call, "the device has one stream");
  *streamData = nullptr;
  *offsetInBytes = state_->stream0.offset;
  *stride = state_->stream0.stride;
  return D3D_OK;
}

// The result is cleared first so that it stays null on every failure. A failing HRESULT from
// PixelShader::Create is passed on unchanged; on success the reference Create returned goes to the
// caller.
HRESULT Device::CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) {
  const char* call = "IDirect3DDevice9::CreatePixelShader";
  if (shader == nullptr) return RefuseInvalid(call, "null result");
  *shader = nullptr;
  if (function == nullptr) return RefuseInvalid(call, "null function");
  PixelShader* made = nullptr;
  HRESULT result = PixelShader::Create(*this, function, &made);
  if (FAILED(result)) return result;
  *shader = made;
  return D3D_OK;
}

// dynamic_cast tells this runtime's shaders apart from other implementations of the interface;
// null unbinds. Binding goes through BindPixelShader, so the state or the recorded block takes its
// own reference.
HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) {
  const char* call = "IDirect3DDevice9::SetPixelShader";
  auto* own = dynamic_cast<PixelShader*>(shader);
  if (shader != nullptr && own == nullptr)
    return RefuseInvalid(call, "not a shader of this runtime");
  if (own != nullptr && &own->device() != this)
    return RefuseInvalid(call, "shader of another device");
  BindPixelShader(TargetState(), own);
  if (StateMask* mask = RecordingMask()) mask->pixelShader = true;
  return D3D_OK;
}

// The returned shader gets an AddRef, which the caller must release; a null result takes none.
HRESULT Device::GetPixelShader(IDirect3DPixelShader9** shader) {
  if (shader == nullptr) return RefuseInvalid("IDirect3DDevice9::GetPixelShader", "null result");
  *shader = state_->pixelShader;
  if (*shader != nullptr) (*shader)->AddRef();
  return D3D_OK;
}

// The range check is done in 64 bits: start 30 with count 3 gives 33 > 32 and is refused. A count
// of 0 accepts null data and writes nothing. Register startRegister + i takes floats 4i to 4i+3 of
// the input.
HRESULT Device::SetPixelShaderConstantF(UINT startRegister, const float* constantData,
                                        UINT vector4fCount) {
  const char* call = "IDirect3DDevice9::SetPixelShaderConstantF";
  if (uint64_t{startRegister} + vector4fCount > kPixelShaderConstantCount) {
    return RefuseInvalid(call, "registers beyond c31");
  }
  if (constantData == nullptr && vector4fCount != 0) return RefuseInvalid(call, "null data");
  DeviceState& target = TargetState();
  StateMask* mask = RecordingMask();
  for (UINT index = 0; index < vector4fCount; ++index) {
    std::memcpy(target.pixelShaderConstants[startRegister + index], constantData + 4 * index,
                4 * sizeof(float));
    if (mask != nullptr) mask->pixelShaderConstants.set(startRegister + index);
  }
  return D3D_OK;
}

// Same range and null rules as the setter; values come from the live state even during recording.
HRESULT Device::GetPixelShaderConstantF(UINT startRegister, float* constantData,
                                        UINT vector4fCount) {
  const char* call = "IDirect3DDevice9::GetPixelShaderConstantF";
  if (uint64_t{startRegister} + vector4fCount > kPixelShaderConstantCount) {
    return RefuseInvalid(call, "registers beyond c31");
  }
  if (constantData == nullptr && vector4fCount != 0) return RefuseInvalid(call, "null data");
  for (UINT index = 0; index < vector4fCount; ++index) {
    std::memcpy(constantData + 4 * index, state_->pixelShaderConstants[startRegister + index],
                4 * sizeof(float));
  }
  return D3D_OK;
}

// Only one block can be recorded at a time. Create stores the new block into recording_, and any
// failure from it is reported as out of memory.
HRESULT Device::BeginStateBlock() {
  const char* call = "IDirect3DDevice9::BeginStateBlock";
  if (recording_ != nullptr) return RefuseInvalid(call, "a state block is already being recorded");
  HRESULT result = StateBlock::Create(*this, &recording_);
  if (FAILED(result)) return Refuse(result, call, "out of memory");
  return D3D_OK;
}

// recording_ is cleared first, so later setters write live state again. The block's internal
// reference is turned into an external one for the caller; the external reference is added before
// the internal one is dropped, so the block is never left without a reference between the two
// calls.
HRESULT Device::EndStateBlock(IDirect3DStateBlock9** stateBlock) {
  const char* call = "IDirect3DDevice9::EndStateBlock";
  if (stateBlock == nullptr) return RefuseInvalid(call, "null result");
  if (recording_ == nullptr) return RefuseInvalid(call, "no state block is being recorded");
  StateBlock* block = recording_;
  recording_ = nullptr;
  block->AddExternalRef();
  block->ReleaseInternalRef();
  *stateBlock = block;
  return D3D_OK;
}

}  // namespace d3dsoft
