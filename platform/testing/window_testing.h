// Test-only control of windows and the message queue.
#pragma once

#include <vector>

#include "platform/windows.h"

// Takes every window away without a message and empties the message queue.
void ResetWindowing();

// Makes headless windows keep a copy of each picture presented to them (off
// by default), for PresentedImage.
void KeepPresentedImages(bool keep);

// The last picture presented to a headless window: BGRA rows without padding.
// False when the window has none.
bool PresentedImage(HWND window, std::vector<BYTE>* bgra, UINT* width, UINT* height);
