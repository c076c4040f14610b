#include "platform/testing/window_testing.h"

#include "platform/message_queue.h"
#include "platform/window.h"

void ResetWindowing() {
  for (Window* window : AllWindows()) DiscardWindow(*window);
  ClearMessageQueue();
}

bool PresentedImage(HWND handle, std::vector<BYTE>* bgra, UINT* width, UINT* height) {
  const Window* window = WindowOf(handle);
  if (window == nullptr || window->presented.empty()) return false;
  if (bgra != nullptr) *bgra = window->presented;
  if (width != nullptr) *width = window->presentedWidth;
  if (height != nullptr) *height = window->presentedHeight;
  return true;
}
