// Opening a picture for the viewer's window: the device at the size the
// window will show it, the grey-level shader, the texture and the sprite.
#pragma once

#include "app/viewer_state.h"
#include "platform/windows.h"

// The viewer's window style: a sizing frame, so the user can resize it.
constexpr DWORD ViewerWindowStyle =
    WS_BORDER | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Makes the picture's objects in `state`, whose direct3d exists. The back
// buffer has the picture's size, or the largest size of its aspect ratio that
// fits the screen. On failure nothing is kept and `failure` says which step
// failed, in the words of the viewer's error line.
HRESULT OpenViewerPicture(HWND window, LPCSTR path, ViewerState* state, const char** failure);

// Moves and sizes the window so that its client area is the back buffer.
void FitWindowToPicture(HWND window, const ViewerState& state);
