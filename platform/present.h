// Showing a rendered picture in a window.
#pragma once

#include "platform/win32_types.h"

// Shows a BGRA picture (B, G, R, A bytes per pixel, rows `pitch` bytes apart)
// in the window's client area: blitted to the SDL window, or kept by the
// headless window. A window shows colour only: the A bytes are ignored and the
// picture is opaque. When LUMAGRID_SNAPSHOT names a file, the picture is also
// written there as an 8-bit RGBA PNG with alpha 255.
void PresentToWindow(HWND window, const BYTE* bgra, UINT width, UINT height, UINT pitch);

// For the end of a program: whether the snapshot LUMAGRID_SNAPSHOT asked for
// is in place. True when none was asked for, when the last picture presented
// was written, or when no window was ever shown (--help, --version, a file
// that could not be loaded). False when the write failed (reported on
// standard error as it happened) or when a window was shown but no picture
// presented (reported now, in one line).
bool SnapshotInPlace();
