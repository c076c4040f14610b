// The modifier keys' state as the window system last reported it.
#pragma once

#include "platform/windows.h"

// Records whether a modifier key (VK_SHIFT, VK_CONTROL, VK_MENU) is down.
void SetModifierKeyDown(int key, bool down);
