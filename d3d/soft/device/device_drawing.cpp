// Scenes, clearing, drawing and presenting: the device's side of the
// software rasterizer.
#include "d3d/soft/device/debug_output.h"
#include "d3d/soft/device/device.h"
#include "d3d/soft/device/device_profile.h"
#include "d3d/soft/pipeline/clear_surfaces.h"
#include "d3d/soft/pipeline/draw_primitive.h"
#include "d3d/soft/pipeline/gather_draw_state.h"
#include "d3d/soft/resources/surface.h"

namespace d3dsoft {

// inScene_ is the only scene state. BeginScene and EndScene must alternate, DrawPrimitiveUP needs
// an open scene, and Present refuses while one is open.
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

// Clear does not check inScene_, so it works both inside and outside a scene.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                      DWORD stencil) {
  DrawState state;
  SamplerTextures textures;
  // The state is gathered fresh on each call, so the clear uses whatever render target and depth
  // buffer are bound at that moment.
  GatherDrawState(*this, state, textures);
  const HRESULT result = ClearSoft(state, count, rects, flags, color, z, stencil);
  // Every failure from ClearSoft is replaced by one refusal whose message covers all of its known
  // causes.
  if (FAILED(result)) {
    return RefuseInvalid("IDirect3DDevice9::Clear",
                         "no flags, rectangles missing, or no depth buffer to clear");
  }
  return result;
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                const void* vertexStreamZeroData, UINT vertexStreamZeroStride) {
  const char* call = "IDirect3DDevice9::DrawPrimitiveUP";
  if (!inScene_) return RefuseInvalid(call, "outside BeginScene and EndScene");
  DrawState state;
  SamplerTextures textures;
  GatherDrawState(*this, state, textures);
  const HRESULT result = DrawPrimitiveSoft(state, primitiveType, primitiveCount,
                                           vertexStreamZeroData, vertexStreamZeroStride);
  // Only D3DERR_INVALIDCALL gets a message; any other result from DrawPrimitiveSoft is returned
  // unchanged.
  if (result == D3DERR_INVALIDCALL) {
    return RefuseInvalid(call,
                         "no vertices, a stride below the vertex size, or a vertex layout "
                         "or primitive type the runtime does not draw");
  }
  return result;
}

HRESULT Device::Present(const RECT*, const RECT*, HWND destWindowOverride, const RGNDATA*) {
  if (inScene_) return RefuseInvalid("IDirect3DDevice9::Present", "inside a scene");
  // With the lost switch, every Present outside a scene returns D3DERR_DEVICELOST and nothing is
  // shown.
  if (CurrentDeviceProfile().lost) return D3DERR_DEVICELOST;
  const Surface& back = *backBuffer_;
  const D3DSURFACE_DESC& desc = back.desc();
  // The source rectangle, destination rectangle and dirty region are ignored; the whole back
  // buffer goes to the override window when one is given, and to the device's window otherwise.
  return presenter_.Present(destWindowOverride ? destWindowOverride : window_,
                            {back.bits(), back.pitch(), desc.Width, desc.Height, desc.Format});
}

}  // namespace d3dsoft
