// The non-client frame of a window: borders and caption, in pixels. The
// backends draw no frame of their own here; the window manager draws one
// around the client area. These sizes keep outer and client rectangles
// consistent for the program, which sizes its window through them.
#include "platform/window.h"
#include "platform/window_backend.h"

namespace {

constexpr int ThinBorder = 1;   // WS_BORDER alone
constexpr int DialogFrame = 3;  // WS_DLGFRAME, and a caption's frame
constexpr int SizingFrame = 4;  // WS_THICKFRAME
constexpr int CaptionHeight = 19;
constexpr int LargeIcon = 32;
constexpr int SmallIcon = 16;

bool HasCaption(DWORD style) {
  return (style & WS_CAPTION) == WS_CAPTION;
}

int BorderWidth(DWORD style) {
  if (style & WS_THICKFRAME) return SizingFrame;
  if (style & WS_DLGFRAME) return DialogFrame;
  return (style & WS_BORDER) ? ThinBorder : 0;
}

RECT FrameOf(DWORD style) {
  const int border = BorderWidth(style);
  const int caption = HasCaption(style) ? CaptionHeight : 0;
  return RECT{border, border + caption, border, border};
}

}  // namespace

RECT Window::Frame() const {
  return FrameOf(style);
}

LONG Window::ClientWidth() const {
  const RECT frame = Frame();
  const LONG width = outer.right - outer.left - frame.left - frame.right;
  return width > 0 ? width : 0;
}

LONG Window::ClientHeight() const {
  const RECT frame = Frame();
  const LONG height = outer.bottom - outer.top - frame.top - frame.bottom;
  return height > 0 ? height : 0;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL /*menu*/) {
  if (rect == nullptr) return FALSE;
  const RECT frame = FrameOf(style);
  rect->left -= frame.left;
  rect->top -= frame.top;
  rect->right += frame.right;
  rect->bottom += frame.bottom;
  return TRUE;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return Backend().ScreenSize().cx;
    case SM_CYSCREEN:
      return Backend().ScreenSize().cy;
    case SM_CYCAPTION:
      return CaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return ThinBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return DialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return SizingFrame;
    case SM_CXICON:
    case SM_CYICON:
      return LargeIcon;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return SmallIcon;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoA(UINT action, UINT /*param*/, LPVOID value, UINT /*winIni*/) {
  if (action != SPI_GETWORKAREA || value == nullptr) return FALSE;
  *static_cast<RECT*>(value) = Backend().WorkArea();
  return TRUE;
}
