#include "app/viewer_window_proc.h"

#include "app/dropped_picture.h"
#include "app/grey_level_shader.h"
#include "app/viewer_state.h"

namespace {

constexpr D3DCOLOR OpaqueBlack = 0xFF000000;
constexpr D3DCOLOR OpaqueWhite = 0xFFFFFFFF;

// The picture fills the back buffer: at its own size, or scaled down to the
// size it was fitted to. The texture is sampled and filtered first and the
// shader then picks the level, so a scaled picture is four levels too.
FloatPair PictureScaling() {
  if (viewerState.backBufferWidth == viewerState.pictureWidth &&
      viewerState.backBufferHeight == viewerState.pictureHeight) {
    return FloatPair{1.0f, 1.0f};
  }
  return FloatPair{static_cast<float>(viewerState.backBufferWidth) /
                       static_cast<float>(viewerState.pictureWidth),
                   static_cast<float>(viewerState.backBufferHeight) /
                       static_cast<float>(viewerState.pictureHeight)};
}

// Every result is ignored: on a lost device the scene calls fail and the
// window keeps what was last presented. Present stretches the back buffer
// onto the client area when the user has resized the window.
void PaintGreyLevels() {
  IDirect3DDevice9* device = viewerState.device;
  device->BeginScene();
  device->Clear(0, nullptr, D3DCLEAR_TARGET, OpaqueBlack, 1.0f, 0);
  device->SetPixelShader(viewerState.pixelShader);
  device->SetPixelShaderConstantF(0, LuminanceWeights, 1);
  const FloatPair scaling = PictureScaling();
  viewerState.sprite->DrawImage(viewerState.texture, nullptr, &scaling, nullptr, 0.0f, nullptr,
                                OpaqueWhite);
  device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

// Escape, Ctrl+W and Ctrl+Q close the window as its close button does.
bool IsCloseKey(WPARAM key) {
  const bool control = GetKeyState(VK_CONTROL) < 0;
  return key == VK_ESCAPE || (control && (key == 'W' || key == 'Q'));
}

}  // namespace

LRESULT CALLBACK ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      // The window is shown only once every object exists; the check keeps a
      // paint sent during start-up harmless.
      if (viewerState.device != nullptr && viewerState.sprite != nullptr) PaintGreyLevels();
      break;
    case WM_KEYDOWN:
      if (IsCloseKey(wParam)) PostMessageA(window, WM_CLOSE, 0, 0);
      break;
    case WM_DROPFILES:
      ShowDroppedPicture(window, reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
