// A pixel shader object: the device's copy of the ps_2_0 token stream it was
// created from, and the program decoded from it once for drawing.
#pragma once

#include <vector>

#include "d3d/soft/device/device_object.h"
#include "d3d/soft/shading/ps_program.h"

namespace d3dsoft {

class PixelShader final : public IDirect3DPixelShader9, public DeviceObject {
 public:
  // Copies the stream up to and including its end token and decodes it.
  // D3DERR_INVALIDCALL for another version than ps_2_0, a stream whose
  // instructions run past the largest stream a ps_2_0 shader can have, or
  // one the decoder refuses (unknown instruction, register out of range,
  // undeclared input, malformed parameter).
  static HRESULT Create(Device& device, const DWORD* tokens, PixelShader** shader);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddExternalRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseExternalRef(); }
  HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
  HRESULT STDMETHODCALLTYPE GetFunction(void* data, UINT* sizeOfData) override;

  const std::vector<DWORD>& tokens() const { return tokens_; }
  const PsProgram& program() const { return program_; }

 private:
  PixelShader(Device& device, std::vector<DWORD> tokens, PsProgram program);

  std::vector<DWORD> tokens_;
  PsProgram program_;
};

}  // namespace d3dsoft
