#include "app/viewer_window_proc.h"

#include "app/grey_level_shader.h"
#include "app/viewer_state.h"

namespace {

constexpr D3DCOLOR OpaqueBlack = 0xFF000000;
constexpr D3DCOLOR OpaqueWhite = 0xFFFFFFFF;

// Every result is ignored: on a lost device the scene calls fail and the
// window keeps what was last presented.
void PaintGreyLevels() {
  IDirect3DDevice9* device = viewerState.device;
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, OpaqueBlack, 1.0f, 0);
  device->SetPixelShader(viewerState.pixelShader);
  device->SetPixelShaderConstantF(0, LuminanceWeights, 1);
  const FloatPair unscaled = {1.0f, 1.0f};
  viewerState.sprite->DrawImage(viewerState.texture, nullptr, &unscaled, nullptr, 0.0f, nullptr,
                                OpaqueWhite);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

LRESULT CALLBACK ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // The window is shown only once every object exists; the check keeps a
      // paint sent during start-up harmless.
      if (viewerState.device != nullptr && viewerState.sprite != nullptr) PaintGreyLevels();
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
