// A file dropped onto the viewer's window replaces the picture.
#pragma once

#include "platform/dropped_files.h"

// Shows the first dropped file that opens, the window fitted to it as at
// start; each file before it that cannot be shown gets the viewer's one-line
// error, and when none opens the current picture stays. Finishes the drop.
void ShowDroppedPicture(HWND window, HDROP drop);
