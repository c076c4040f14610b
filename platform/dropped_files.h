// Files dropped onto a window: a window that accepts them gets WM_DROPFILES
// with a drop handle in wParam, which names the files until DragFinish.
#pragma once

#include <string>
#include <vector>

#include "platform/windows.h"

struct HDROP__;
using HDROP = HDROP__*;

// Whether the window takes dropped files (WM_DROPFILES).
void DragAcceptFiles(HWND window, BOOL accept);
// index 0xFFFFFFFF: the number of files. Otherwise copies the file's path,
// cut to `size` - 1 bytes and terminated, into `file`, and returns the bytes
// copied; with a null `file`, returns the path's length. 0 for a bad index.
UINT DragQueryFileA(HDROP drop, UINT index, LPSTR file, UINT size);
// Forgets the drop.
void DragFinish(HDROP drop);

// For the backends: hands the files dropped onto a window to it, when it
// accepts files; otherwise forgets them.
void DeliverDroppedFiles(HWND window, std::vector<std::string> files);
