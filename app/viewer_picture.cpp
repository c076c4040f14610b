#include "app/viewer_picture.h"

#include "app/grey_level_shader.h"
#include "app/picture_fit.h"
#include "include/assemble_from_text.h"
#include "include/texture_from_image_file.h"

namespace {

constexpr D3DCOLOR OpaqueMagenta = 0xFFFF00FF;
constexpr std::size_t ShaderTextCapacity = 2048;
constexpr char NoDevice[] = "cannot create the Direct3D device";
constexpr char NoImage[] = "cannot load the image";

D3DPRESENT_PARAMETERS ProbePresentParameters() {
  D3DPRESENT_PARAMETERS parameters = {};
  parameters.BackBufferWidth = 1;
  parameters.BackBufferHeight = 1;
  parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = D3DMULTISAMPLE_NONE;
  parameters.SwapEffect = D3DSWAPEFFECT_FLIP;
  parameters.Windowed = TRUE;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  parameters.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
  parameters.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  return parameters;
}

HRESULT CreateViewerDevice(HWND window, D3DPRESENT_PARAMETERS* parameters, ViewerState* state) {
  const HRESULT created = state->direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                                        D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                                        parameters, &state->device);
  if (state->device != nullptr) return S_OK;
  return FAILED(created) ? created : E_FAIL;
}

// The viewer's fixed request: the file's own size and format, one level, no
// scaling, opaque magenta made transparent black.
HRESULT LoadViewerTexture(LPCSTR path, ViewerState* state) {
  const HRESULT loaded =
      TextureFromImageFile(state->device, path, 0xFFFFFFFE, 0xFFFFFFFE, 1, 0, D3DFMT_UNKNOWN,
                           D3DPOOL_MANAGED, 1, 1, OpaqueMagenta, nullptr, nullptr, &state->texture);
  if (state->texture != nullptr) return S_OK;
  return FAILED(loaded) ? loaded : E_FAIL;
}

// The size of level 0 of the texture, the image's size unless the device
// demanded another; the probe texture and device are released.
void TakeProbeSize(ViewerState* state) {
  IDirect3DSurface9* level = nullptr;
  D3DSURFACE_DESC description = {};
  state->texture->GetSurfaceLevel(0, &level);
  if (level != nullptr) {
    level->GetDesc(&description);
    level->Release();
  }
  state->pictureWidth = description.Width;
  state->pictureHeight = description.Height;
  ReleasePictureObjects(*state);
}

HRESULT CreateGreyLevelShader(ViewerState* state) {
  char text[ShaderTextCapacity] = {};
  const UINT length = BuildGreyLevelShaderText(text, sizeof(text));
  ResultBuffer* tokens = nullptr;
  const HRESULT assembled = AssembleFromText(text, length, nullptr, nullptr, 0, &tokens, nullptr);
  if (assembled != S_OK) {
    if (tokens != nullptr) tokens->Release();
    return FAILED(assembled) ? assembled : E_FAIL;
  }
  const HRESULT created = state->device->CreatePixelShader(
      static_cast<const DWORD*>(tokens->GetData()), &state->pixelShader);
  tokens->Release();
  return created;
}

// The back buffer: the picture's size, or as large as the screen allows
// with the picture's aspect ratio.
void ChooseBackBufferSize(ViewerState* state) {
  const SIZE area = UsableClientArea(ViewerWindowStyle | WS_CAPTION);
  const SIZE fitted = FitToArea(state->pictureWidth, state->pictureHeight, area.cx, area.cy);
  state->backBufferWidth = static_cast<UINT>(fitted.cx);
  state->backBufferHeight = static_cast<UINT>(fitted.cy);
}

HRESULT Fail(HRESULT result, const char* what, const char** failure, ViewerState* state) {
  ReleasePictureObjects(*state);
  *failure = what;
  return result;
}

}  // namespace

HRESULT OpenViewerPicture(HWND window, LPCSTR path, ViewerState* state, const char** failure) {
  D3DPRESENT_PARAMETERS parameters = ProbePresentParameters();
  HRESULT step = CreateViewerDevice(window, &parameters, state);
  if (FAILED(step)) return Fail(step, NoDevice, failure, state);
  step = LoadViewerTexture(path, state);
  if (FAILED(step)) return Fail(step, NoImage, failure, state);
  TakeProbeSize(state);
  ChooseBackBufferSize(state);
  parameters.BackBufferWidth = state->backBufferWidth;
  parameters.BackBufferHeight = state->backBufferHeight;
  step = CreateViewerDevice(window, &parameters, state);
  if (FAILED(step)) return Fail(step, NoDevice, failure, state);
  state->device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  step = CreateGreyLevelShader(state);
  if (FAILED(step)) return Fail(step, "cannot make the grey-level shader", failure, state);
  step = LoadViewerTexture(path, state);
  if (FAILED(step)) return Fail(step, NoImage, failure, state);
  step = CreateSpriteRenderer(state->device, &state->sprite);
  if (state->sprite == nullptr) {
    return Fail(FAILED(step) ? step : E_FAIL, "cannot create the sprite", failure, state);
  }
  return S_OK;
}

// The outer size grows by exactly the frame, so the client area is the back
// buffer's size. The frame comes from the style rather than from measuring a
// first placement: a window narrower or lower than its frame measures a
// client area of 0, which would leave a small picture with no room at all.
// Like every overlapped window, ours carries a caption.
void FitWindowToPicture(HWND window, const ViewerState& state) {
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT outer = {0, 0, static_cast<LONG>(state.backBufferWidth),
                static_cast<LONG>(state.backBufferHeight)};
  AdjustWindowRect(&outer, ViewerWindowStyle | WS_CAPTION, FALSE);
  MoveWindow(window, work.left, work.top, outer.right - outer.left, outer.bottom - outer.top, TRUE);
}
