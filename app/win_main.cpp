// Start-up of the viewer: take the image path (or an option) from the command
// line, make the window, the device at the size the window shows the image,
// the grey-level shader, the texture and the sprite, show the window and run
// the message loop.
#include <cstring>

#include "app/failure_report.h"
#include "app/viewer_arguments.h"
#include "app/viewer_icon.h"
#include "app/viewer_picture.h"
#include "app/viewer_state.h"
#include "app/viewer_window_proc.h"
#include "platform/dropped_files.h"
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

void RegisterViewerClass(HINSTANCE instance) {
  WNDCLASSA windowClass = {};
  // These styles repaint the whole client area on every resize, where Present stretches the back
  // buffer to fit.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = ViewerWindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ViewerIconId));
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = ClassName;
  RegisterClassA(&windowClass);
}

void RunMessageLoop() {
  MSG message = {};
  while (GetMessageA(&message, nullptr, 0, 0)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// From the Direct3D object on: every exit releases ViewerState.
int ShowImage(HWND window, LPCSTR path) {
  // Created first, because OpenViewerPicture makes the device from it.
  viewerState.direct3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (viewerState.direct3d == nullptr) {
    return ReportFailure(path, "cannot create the Direct3D object", E_FAIL);
  }
  const char* failure = nullptr;
  const HRESULT opened = OpenViewerPicture(window, path, &viewerState, &failure);
  if (FAILED(opened)) {
    // OpenViewerPicture has already dropped its own objects; this call also releases direct3d.
    ReleaseViewerState();
    return ReportFailure(path, failure, opened);
  }
  FitWindowToPicture(window, viewerState);
  // Drops are accepted only once a picture is shown, because a drop swaps out the objects in
  // viewerState.
  DragAcceptFiles(window, TRUE);
  ShowWindow(window, SW_SHOWNORMAL);
  RunMessageLoop();
  // The loop ends on the WM_QUIT posted at WM_DESTROY; the release returns 0, which becomes the
  // exit status.
  return ReleaseViewerState();
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  char path[MAX_PATH] = {};
  // An empty command line, as when the program starts with no file, shows the help box rather than
  // a usage error.
  if (commandLine == nullptr || commandLine[0] == '\0') {
    MessageBoxA(nullptr, HelpText, HelpCaption, MB_OK);
    return 0;
  }
  const ViewerArguments arguments = ParseViewerArguments(commandLine);
  // Help, version and usage errors are answered before any window exists.
  if (arguments.request != ViewerRequest::ShowFile) return AnswerWithoutWindow(arguments);
  const LPCSTR quoted = arguments.path;
  const std::size_t length = std::strlen(quoted);
  // The path must fit MAX_PATH together with its zero; path starts zeroed, so copying length bytes
  // leaves it terminated.
  if (length >= sizeof(path)) {
    return ReportFailure(quoted, PathTooLongText, PathTooLong);
  }
  std::memcpy(path, quoted, length);
  // The icon group is registered before the class, whose hIcon loads it by ViewerIconId.
  RegisterViewerIcon();
  RegisterViewerClass(instance);
  // The window starts at 1 x 1 without WS_VISIBLE; FitWindowToPicture sizes it once the back
  // buffer's size is known.
  const HWND window = CreateWindowExA(0, ClassName, "Lumagrid", ViewerWindowStyle, 0, 0, 1, 1,
                                      nullptr, nullptr, instance, nullptr);
  return ShowImage(window, path);
}
