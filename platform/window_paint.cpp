// The update rectangle of a window: what needs painting. The platform keeps
// a region; a bounding rectangle is enough here, since the program always
// repaints its whole client area.
#include <algorithm>

#include "platform/window.h"

namespace {

bool IsEmpty(const RECT& rect) {
  return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT ClientRect(const Window& window) {
  return RECT{0, 0, window.ClientWidth(), window.ClientHeight()};
}

RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Covers(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// A stand-in device context: the program paints through Direct3D, not GDI.
HDC PaintContext() {
  static int context;
  return reinterpret_cast<HDC>(&context);
}

}  // namespace

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL /*erase*/) {
  Window* window = WindowOf(handle);
  if (window == nullptr) return FALSE;
  const RECT added =
      Intersection(rect != nullptr ? *rect : ClientRect(*window), ClientRect(*window));
  if (IsEmpty(added)) return TRUE;
  RECT& update = window->update;
  update = IsEmpty(update)
               ? added
               : RECT{std::min(update.left, added.left), std::min(update.top, added.top),
                      std::max(update.right, added.right), std::max(update.bottom, added.bottom)};
  return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
  Window* window = WindowOf(handle);
  if (window == nullptr) return FALSE;
  if (rect == nullptr || Covers(*rect, window->update)) window->update = RECT{};
  return TRUE;
}

HDC BeginPaint(HWND handle, PAINTSTRUCT* paint) {
  Window* window = WindowOf(handle);
  if (window == nullptr || paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->hdc = PaintContext();
  paint->rcPaint = window->update;
  paint->fErase = FALSE;
  window->update = RECT{};
  return paint->hdc;
}

BOOL EndPaint(HWND handle, const PAINTSTRUCT* paint) {
  return WindowOf(handle) != nullptr && paint != nullptr;
}
