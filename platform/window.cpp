/*
 * Creates, destroys, shows and places windows whose records live in a function-local vector of
 * owned Window objects. An HWND is the address of its Window, so WindowOf checks a handle by
 * searching that vector. Each change updates the record, sends the matching messages to the window
 * procedure through SendMessageA and then tells the backend. CreateWindowExA stores the window and
 * informs the backend before sending WM_NCCREATE and WM_CREATE, so the procedure can already use
 * its handle. DestroyWindow sends WM_DESTROY and WM_NCDESTROY before DiscardWindow frees the
 * record.
 */
#include "platform/window.h"

#include <algorithm>
#include <memory>

#include "platform/last_error.h"
#include "platform/message_queue.h"
#include "platform/window_backend.h"

namespace {

// The size a window gets when the program leaves it to the system.
constexpr int DefaultWidth = 640;
constexpr int DefaultHeight = 480;

// This is set by the first ShowWindow call that asks to show a window, and nothing in this file
// clears it.
bool windowShown = false;

// A function-local static exists on first use, whatever the order of static initialisation. The
// unique_ptrs keep each Window at a fixed address, which its handle depends on.
std::vector<std::unique_ptr<Window>>& Windows() {
  static std::vector<std::unique_ptr<Window>> windows;
  return windows;
}

// A top-level window without WS_POPUP always has a caption, as on the platform.
DWORD EffectiveStyle(DWORD style) {
  // A style of 0 becomes WS_CAPTION, which means a border of 3 and a caption of 19. An outer size
  // of 640x480 then leaves a client area of 634x455.
  const bool overlapped = (style & (WS_POPUP | WS_CHILD)) == 0;
  return overlapped ? style | WS_CAPTION : style;
}

RECT InitialRect(int x, int y, int width, int height) {
  // CW_USEDEFAULT in x also discards y. CW_USEDEFAULT in width also discards height, which gives
  // 640x480.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = DefaultWidth;
    height = DefaultHeight;
  }
  // Negative sizes clamp to zero. For example, a width of -5 gives an empty rectangle at x.
  return RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

// Sends the creation messages; false when the window procedure refused.
bool SendCreation(Window& window, CREATESTRUCTA& create) {
  const LPARAM param = reinterpret_cast<LPARAM>(&create);
  // The window is refused when WM_NCCREATE returns 0 or WM_CREATE returns -1. WM_CREATE is sent
  // only after WM_NCCREATE has accepted.
  if (!SendMessageA(window.Handle(), WM_NCCREATE, 0, param)) return false;
  return SendMessageA(window.Handle(), WM_CREATE, 0, param) != -1;
}

void InvalidateClient(Window& window) {
  InvalidateRect(window.Handle(), nullptr, TRUE);
}

}  // namespace

Window* WindowOf(HWND handle) {
  for (const auto& window : Windows()) {
    if (window->Handle() == handle && handle != nullptr) return window.get();
  }
  return nullptr;
}

std::vector<Window*> AllWindows() {
  std::vector<Window*> windows;
  for (const auto& window : Windows()) windows.push_back(window.get());
  return windows;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param) {
  const WindowClass* windowClass = FindWindowClass(className);
  if (windowClass == nullptr) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  auto created = std::make_unique<Window>();
  Window& window = *created;
  window.windowClass = windowClass;
  window.proc = windowClass->proc;
  window.title = windowName != nullptr ? windowName : "";
  // WS_VISIBLE is stripped so the window stays hidden while it is being created. The ShowWindow
  // call below shows it only after WM_CREATE has succeeded.
  window.style = EffectiveStyle(style) & ~WS_VISIBLE;
  window.exStyle = exStyle;
  window.outer = InitialRect(x, y, width, height);
  Windows().push_back(std::move(created));
  Backend().Created(window);
  // The whole client area starts out invalid, so the first paint request finds something to draw.
  InvalidateClient(window);

  // The procedure sees the style exactly as the caller passed it, not the effective style with the
  // added caption.
  CREATESTRUCTA create{
      param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
      windowName, className, exStyle};
  if (!SendCreation(window, create)) {
    // A refused window still receives WM_DESTROY and WM_NCDESTROY before its record is dropped.
    DestroyWindow(window.Handle());
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(window.Handle(), SW_SHOW);
  return window.Handle();
}

BOOL DestroyWindow(HWND handle) {
  Window* window = WindowOf(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A procedure that calls DestroyWindow again while handling WM_DESTROY re-enters here. The flag
  // turns that nested call into a no-op that returns TRUE.
  if (window->destroying) return TRUE;
  window->destroying = true;
  if (window->visible) ShowWindow(handle, SW_HIDE);
  SendMessageA(handle, WM_DESTROY, 0, 0);
  SendMessageA(handle, WM_NCDESTROY, 0, 0);
  // The Window is freed after this call, so the pointer must not be used again.
  DiscardWindow(*window);
  return TRUE;
}

void DiscardWindow(Window& window) {
  // The backend goes first while the record is still alive. Then the window's pending messages are
  // dropped, and last the record is erased and freed.
  Backend().Destroyed(window);
  DropMessagesFor(window.Handle());
  std::erase_if(Windows(), [&](const auto& entry) { return entry.get() == &window; });
}

BOOL IsWindow(HWND handle) {
  return WindowOf(handle) != nullptr;
}

bool AWindowWasShown() {
  return windowShown;
}

BOOL ShowWindow(HWND handle, int command) {
  Window* window = WindowOf(handle);
  if (window == nullptr) return FALSE;
  const bool wasVisible = window->visible;
  // Every command except SW_HIDE and SW_MINIMIZE counts as showing, SW_SHOWMINIMIZED included. The
  // return value is the visibility before the call.
  const bool show = command != SW_HIDE && command != SW_MINIMIZE;
  windowShown = windowShown || show;
  // Repeating the same state sends no message and does not involve the backend.
  if (show != wasVisible) {
    window->visible = show;
    SendMessageA(handle, WM_SHOWWINDOW, show, 0);
    Backend().VisibilityChanged(*window);
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND handle) {
  Window* window = WindowOf(handle);
  if (window == nullptr) return FALSE;
  const bool needsPaint =
      window->update.right > window->update.left && window->update.bottom > window->update.top;
  // The window is painted synchronously, and only when it is visible and its update rectangle is
  // not empty.
  if (window->visible && needsPaint) SendMessageA(handle, WM_PAINT, 0, 0);
  return TRUE;
}

void PlaceWindow(Window& window, const RECT& outer, bool repaint) {
  const LONG oldWidth = window.ClientWidth();
  const LONG oldHeight = window.ClientHeight();
  const bool moved = outer.left != window.outer.left || outer.top != window.outer.top;
  window.outer = outer;
  const LONG width = window.ClientWidth();
  const LONG height = window.ClientHeight();
  const bool resized = width != oldWidth || height != oldHeight;
  // A resize invalidates the window only for classes with CS_HREDRAW or CS_VREDRAW. A move alone
  // repaints only when repaint is requested.
  const bool redrawOnResize = (window.windowClass->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
  if (repaint || (resized && redrawOnResize)) InvalidateClient(window);
  if (moved) {
    const RECT frame = window.Frame();
    // WM_MOVE packs the client origin into two 16-bit words. For example, an outer rectangle at
    // (100,50) with WS_OVERLAPPEDWINDOW (frame 4, caption 19) gives (104,73), which is 0x00490068.
    const DWORD origin = static_cast<WORD>(outer.left + frame.left) |
                         (static_cast<DWORD>(static_cast<WORD>(outer.top + frame.top)) << 16);
    SendMessageA(window.Handle(), WM_MOVE, 0, static_cast<LPARAM>(origin));
  }
  if (resized) {
    // WM_SIZE carries the client width in the low word and the height in the high word.
    const DWORD size =
        static_cast<WORD>(width) | (static_cast<DWORD>(static_cast<WORD>(height)) << 16);
    SendMessageA(window.Handle(), WM_SIZE, SIZE_RESTORED, static_cast<LPARAM>(size));
  }
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  Window* window = WindowOf(handle);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PlaceWindow(*window, RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)}, repaint);
  // The backend hears of the change only after the program's WM_MOVE and WM_SIZE handlers have
  // run.
  Backend().Placed(*window);
  return TRUE;
}

BOOL GetClientRect(HWND handle, RECT* rect) {
  const Window* window = WindowOf(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, window->ClientWidth(), window->ClientHeight()};
  return TRUE;
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
  const Window* window = WindowOf(handle);
  if (window == nullptr || rect == nullptr) return FALSE;
  *rect = window->outer;
  return TRUE;
}
