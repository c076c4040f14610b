// The viewer window's procedure: paints the picture in four grey levels and
// ends the message loop when the window goes.
#pragma once

#include "platform/windows.h"

LRESULT CALLBACK ViewerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
