// Start-up of the viewer: take the image path (or an option) from the command
// line, make the window, the device at the image's size, the grey-level
// shader, the texture and the sprite, show the window and run the message
// loop.
#include <cstring>

#include "app/failure_report.h"
#include "app/grey_level_shader.h"
#include "app/viewer_arguments.h"
#include "app/viewer_icon.h"
#include "app/viewer_state.h"
#include "app/viewer_window_proc.h"
#include "include/assemble_from_text.h"
#include "include/texture_from_image_file.h"
#include "platform/last_error.h"
#include "platform/message_box.h"
#include "platform/win_main.h"

namespace {

constexpr char HelpCaption[] = "Lumagrid v1r2";
constexpr char HelpText[] =
    "Please drag and drop an image file on the icon.\n\n"
    "This software supports the following file formats:\n"
    " .bmp, .dds, .dib, .hdr, .jpg, .pfm, .png, .ppm, and .tga\n\n"
    "Requires DirectX 9.0 or higher.";
constexpr char ClassName[] = "MainClass";
// A border and a system menu: no sizing frame, no maximise box.
constexpr DWORD WindowStyle = WS_BORDER | WS_SYSMENU;
constexpr D3DCOLOR OpaqueMagenta = 0xFFFF00FF;
constexpr std::size_t ShaderTextCapacity = 2048;
// A path that does not fit the platform's path buffer.
constexpr HRESULT PathTooLong = static_cast<HRESULT>(0x80070000u | ERROR_FILENAME_EXCED_RANGE);

void RegisterViewerClass(HINSTANCE instance) {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = ViewerWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ViewerIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = ClassName;
  RegisterClassA(&windowClass);
}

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

HRESULT CreateViewerDevice(HWND window, D3DPRESENT_PARAMETERS* parameters) {
  const HRESULT created = viewerState.direct3d->CreateDevice(
      D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, parameters,
      &viewerState.device);
  if (viewerState.device != nullptr) return S_OK;
  return FAILED(created) ? created : E_FAIL;
}

// The viewer's fixed request: the file's own size and format, one level, no
// scaling, opaque magenta made transparent black.
HRESULT LoadViewerTexture(LPCSTR path) {
  const HRESULT loaded = TextureFromImageFile(
      viewerState.device, path, 0xFFFFFFFE, 0xFFFFFFFE, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 1,
      OpaqueMagenta, nullptr, nullptr, &viewerState.texture);
  if (viewerState.texture != nullptr) return S_OK;
  return FAILED(loaded) ? loaded : E_FAIL;
}

// The size of level 0 of the texture, the image's size unless the device
// demanded another; the probe texture and device are released.
void TakeProbeSize(UINT* width, UINT* height) {
  IDirect3DSurface9* level = nullptr;
  D3DSURFACE_DESC description = {};
  viewerState.texture->GetSurfaceLevel(0, &level);
  if (level != nullptr) {
    level->GetDesc(&description);
    level->Release();
  }
  *width = description.Width;
  *height = description.Height;
  viewerState.texture->Release();
  viewerState.texture = nullptr;
  viewerState.device->Release();
  viewerState.device = nullptr;
}

HRESULT CreateGreyLevelShader() {
  char text[ShaderTextCapacity] = {};
  const UINT length = BuildGreyLevelShaderText(text, sizeof(text));
  ResultBuffer* tokens = nullptr;
  const HRESULT assembled = AssembleFromText(text, length, nullptr, nullptr, 0, &tokens, nullptr);
  if (assembled != S_OK) {
    if (tokens != nullptr) tokens->Release();
    return FAILED(assembled) ? assembled : E_FAIL;
  }
  const HRESULT created = viewerState.device->CreatePixelShader(
      static_cast<const DWORD*>(tokens->GetData()), &viewerState.pixelShader);
  tokens->Release();
  return created;
}

// The outer size grows by exactly the frame, so the client area is W x H.
// The frame comes from the style rather than from measuring a first
// placement: a window narrower or lower than its frame measures a client
// area of 0, which would leave a small picture with no room at all. Like
// every overlapped window, ours carries a caption.
void ShowAtImageSize(HWND window, UINT width, UINT height) {
  RECT outer = {0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
  AdjustWindowRect(&outer, WindowStyle | WS_CAPTION, FALSE);
  MoveWindow(window, 0, 0, outer.right - outer.left, outer.bottom - outer.top, TRUE);
  ShowWindow(window, SW_SHOWNORMAL);
}

void RunMessageLoop() {
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

int EndWithFailure(LPCSTR path, LPCSTR what, HRESULT result) {
  ReleaseViewerState();
  return ReportFailure(path, what, result);
}

// From the Direct3D object on: every exit releases ViewerState.
int ShowImage(HWND window, LPCSTR path) {
  viewerState.direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (viewerState.direct3d == nullptr) {
    return ReportFailure(path, "cannot create the Direct3D object", E_FAIL);
  }
  D3DPRESENT_PARAMETERS parameters = ProbePresentParameters();
  HRESULT step = CreateViewerDevice(window, &parameters);
  if (FAILED(step)) return EndWithFailure(path, "cannot create the Direct3D device", step);
  step = LoadViewerTexture(path);
  if (FAILED(step)) return EndWithFailure(path, "cannot load the image", step);
  UINT width = 0;
  UINT height = 0;
  TakeProbeSize(&width, &height);
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  step = CreateViewerDevice(window, &parameters);
  if (FAILED(step)) return EndWithFailure(path, "cannot create the Direct3D device", step);
  viewerState.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  step = CreateGreyLevelShader();
  if (FAILED(step)) return EndWithFailure(path, "cannot make the grey-level shader", step);
  step = LoadViewerTexture(path);
  if (FAILED(step)) return EndWithFailure(path, "cannot load the image", step);
  step = CreateSpriteRenderer(viewerState.device, &viewerState.sprite);
  if (viewerState.sprite == nullptr) {
    return EndWithFailure(path, "cannot create the sprite", FAILED(step) ? step : E_FAIL);
  }
  ShowAtImageSize(window, width, height);
  RunMessageLoop();
  return ReleaseViewerState();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  char path[MAX_PATH] = {};
  if (commandLine == nullptr || commandLine[0] == '\0') {
    MessageBoxA(nullptr, HelpText, HelpCaption, MB_OK);
    return 0;
  }
  const ViewerArguments arguments = ParseViewerArguments(commandLine);
  if (arguments.request != ViewerRequest::ShowFile) return AnswerWithoutWindow(arguments);
  const LPCSTR quoted = arguments.path;
  const std::size_t length = std::strlen(quoted);
  if (length >= sizeof(path)) {
    return ReportFailure(quoted, "the path is 260 bytes or longer", PathTooLong);
  }
  std::memcpy(path, quoted, length);
  RegisterViewerIcon();
  RegisterViewerClass(instance);
  const HWND window = CreateWindowExA(0, ClassName, "Lumagrid", WindowStyle, 0, 0, 1, 1, nullptr,
                                      nullptr, instance, nullptr);
  return ShowImage(window, path);
}
