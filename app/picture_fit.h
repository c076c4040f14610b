// Where the viewer's picture goes on the screen: at its own size when it
// fits, otherwise as large as fits with the picture's aspect ratio.
#pragma once

#include "platform/windows.h"

// The client size for a width x height picture within an area of
// areaWidth x areaHeight: the picture's own size when it fits, else the
// largest size of the same aspect ratio (each side at least 1) that fits.
SIZE FitToArea(UINT width, UINT height, LONG areaWidth, LONG areaHeight);

// The largest client area a window of `style` can have on the screen: the
// work area less the window's frame.
SIZE UsableClientArea(DWORD style);
