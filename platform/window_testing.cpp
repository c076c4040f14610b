/*
 * Test hooks over the window layer. ResetWindowing discards every window without sending messages
 * and empties the queue. KeepPresentedImages turns on or off the headless copies of presented
 * pictures, and PresentedImage copies the last kept picture out.
 */
#include "platform/testing/window_testing.h"

#include "platform/message_queue.h"
#include "platform/window.h"

void ResetWindowing() {
  // AllWindows returns a snapshot, so DiscardWindow erasing records from the live vector leaves
  // this loop intact.
  for (Window* window : AllWindows()) DiscardWindow(*window);
  ClearMessageQueue();
}

void KeepPresentedImages(bool keep) {
  headlessKeepsPresented = keep;
}

bool PresentedImage(HWND handle, std::vector<BYTE>* bgra, UINT* width, UINT* height) {
  const Window* window = WindowOf(handle);
  // A null data pointer means no picture was kept, as happens while keeping is switched off.
  if (window == nullptr || window->presented.data() == nullptr) return false;
  if (bgra != nullptr) {
    const BYTE* pixels = window->presented.data();
    bgra->assign(pixels, pixels + window->presented.size());
  }
  // Each output pointer is optional, so a test can ask for the size alone.
  if (width != nullptr) *width = window->presentedWidth;
  if (height != nullptr) *height = window->presentedHeight;
  return true;
}
