/*
 * Handles files dropped on the viewer's window. Each path is opened into a fresh ViewerState that
 * shares the current Direct3D object. The first one that opens replaces viewerState, refits the
 * window and repaints it. A file that fails is reported and the next one is tried, and the old
 * picture is released only after a new one has opened.
 */
#include "app/dropped_picture.h"

#include "app/failure_report.h"
#include "app/viewer_picture.h"
#include "app/viewer_state.h"

namespace {

constexpr UINT FileCountQuery = 0xFFFFFFFFu;

// True when the file replaced the picture.
bool TryDroppedFile(HWND window, HDROP drop, UINT index) {
  char path[MAX_PATH] = {};
  // With a null buffer the call returns the path's length without its terminating zero, so a
  // length of MAX_PATH or more cannot fit.
  if (DragQueryFileA(drop, index, nullptr, 0) >= sizeof(path)) {
    char start[MAX_PATH] = {};
    DragQueryFileA(drop, index, start, sizeof(start));
    ReportFailure(start, PathTooLongText, PathTooLong);
    return false;
  }
  DragQueryFileA(drop, index, path, sizeof(path));
  ViewerState next;
  next.direct3d = viewerState.direct3d;
  const char* failure = nullptr;
  const HRESULT opened = OpenViewerPicture(window, path, &next, &failure);
  if (FAILED(opened)) {
    ReportFailure(path, failure, opened);
    return false;
  }
  ReleasePictureObjects(viewerState);
  viewerState = next;
  FitWindowToPicture(window, viewerState);
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

}  // namespace

void ShowDroppedPicture(HWND window, HDROP drop) {
  const UINT count = DragQueryFileA(drop, FileCountQuery, nullptr, 0);
  for (UINT index = 0; index < count; ++index) {
    if (TryDroppedFile(window, drop, index)) break;
  }
  DragFinish(drop);
}
