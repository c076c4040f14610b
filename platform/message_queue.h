// The thread's message queue, as the window code and the backends feed it.
#pragma once

#include "platform/windows.h"

void PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Drops the queued messages of a window that is going away.
void DropMessagesFor(HWND window);
// Forgets every queued message and a pending quit.
void ClearMessageQueue();
