#include "d3d/soft/shading/pixel_shader.h"

#include <cstring>
#include <new>

#include "d3d/d3d9_shader_tokens.h"
#include "d3d/soft/device/debug_output.h"

namespace d3dsoft {
namespace {

// No ps_2_0 stream is longer: 96 instructions of at most 5 tokens, 32
// constant definitions, declarations, and comment blocks of at most 0x7FFF
// tokens each. The walk stops there, so a stream without an end token is
// refused instead of being followed through memory.
constexpr size_t kMaxStreamTokens = 0x40000;

// Length of the stream up to and including the end token, or 0 if it is not
// a well-formed ps_2_0 stream.
size_t StreamLength(const DWORD* tokens) {
  if (tokens[0] != D3DPS_VERSION(2, 0)) return 0;
  size_t position = 1;
  while (position < kMaxStreamTokens) {
    DWORD token = tokens[position];
    if (token == D3DPS_END()) return position + 1;
    DWORD opcode = token & D3DSI_OPCODE_MASK;
    DWORD following = opcode == D3DSIO_COMMENT
                          ? (token & D3DSI_COMMENTSIZE_MASK) >> D3DSI_COMMENTSIZE_SHIFT
                          : (token & D3DSI_INSTLENGTH_MASK) >> D3DSI_INSTLENGTH_SHIFT;
    position += 1 + following;
  }
  return 0;
}

}  // namespace

PixelShader::PixelShader(Device& device, std::vector<DWORD> tokens, PsProgram program)
    : DeviceObject(device, Holder::Program),
      tokens_(std::move(tokens)),
      program_(std::move(program)) {}

HRESULT PixelShader::Create(Device& device, const DWORD* tokens, PixelShader** shader) {
  size_t length = StreamLength(tokens);
  if (length == 0) {
    return RefuseInvalid("IDirect3DDevice9::CreatePixelShader",
                         "not a ps_2_0 token stream ending in an end token");
  }
  try {
    std::vector<DWORD> copy(tokens, tokens + length);
    std::optional<PsProgram> program = DecodePixelShader(copy);
    if (!program) {
      return RefuseInvalid("IDirect3DDevice9::CreatePixelShader",
                           "malformed ps_2_0 program (instruction, register or declaration)");
    }
    auto* made = new (std::nothrow) PixelShader(device, std::move(copy), std::move(*program));
    if (made == nullptr) return E_OUTOFMEMORY;
    *shader = made;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return D3D_OK;
}

HRESULT PixelShader::QueryInterface(REFIID riid, void** object) {
  if (object == nullptr)
    return RefuseInvalid("IDirect3DPixelShader9::QueryInterface", "null result");
  if (riid == IID_IUnknown || riid == IID_IDirect3DPixelShader9) {
    AddRef();
    *object = static_cast<IDirect3DPixelShader9*>(this);
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT PixelShader::GetDevice(IDirect3DDevice9** device) {
  if (device == nullptr) return RefuseInvalid("IDirect3DPixelShader9::GetDevice", "null result");
  *device = AcquireDevice();
  return D3D_OK;
}

HRESULT PixelShader::GetFunction(void* data, UINT* sizeOfData) {
  const char* call = "IDirect3DPixelShader9::GetFunction";
  if (sizeOfData == nullptr) return RefuseInvalid(call, "null size");
  UINT bytes = static_cast<UINT>(tokens_.size() * sizeof(DWORD));
  if (data != nullptr) {
    if (*sizeOfData < bytes) return RefuseInvalid(call, "buffer smaller than the function");
    std::memcpy(data, tokens_.data(), bytes);
  }
  *sizeOfData = bytes;
  return D3D_OK;
}

}  // namespace d3dsoft
