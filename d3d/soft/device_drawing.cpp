// Scenes, clearing, drawing and presenting. The software rasterizer lives in
// its own files; until it is connected here these calls are refused.
#include "d3d/soft/debug_output.h"
#include "d3d/soft/device.h"

namespace d3dsoft {

HRESULT Device::BeginScene() {
  if (inScene_) return RefuseInvalid("IDirect3DDevice9::BeginScene", "a scene is already open");
  inScene_ = true;
  return D3D_OK;
}

HRESULT Device::EndScene() {
  if (!inScene_) return RefuseInvalid("IDirect3DDevice9::EndScene", "no scene is open");
  inScene_ = false;
  return D3D_OK;
}

HRESULT Device::Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) {
  return RefuseInvalid("IDirect3DDevice9::Clear", "the rasterizer is not connected");
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) {
  return RefuseInvalid("IDirect3DDevice9::DrawPrimitiveUP", "the rasterizer is not connected");
}

HRESULT Device::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
  return RefuseInvalid("IDirect3DDevice9::Present", "presenting is not connected");
}

}  // namespace d3dsoft
