// The layer's own record of a window class and a window, shared by the
// window calls, the message queue and the backends.
#pragma once

#include <string>
#include <vector>

#include "platform/pixel_buffer.h"
#include "platform/windows.h"

struct WindowClass {
  std::string name;
  ATOM atom;
  UINT style;
  WNDPROC proc;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
};

struct Window {
  const WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  std::string title;
  DWORD style = 0;
  DWORD exStyle = 0;
  // Outer rectangle in screen coordinates, frame included.
  RECT outer{};
  bool visible = false;
  // The part of the client area that needs painting; empty when valid.
  RECT update{};
  bool destroying = false;
  // Set by DragAcceptFiles: dropped files arrive as WM_DROPFILES.
  bool acceptsFiles = false;
  // Headless only: set once the backend has asked the window to close.
  bool closeRequested = false;
  // Headless only: the last picture presented, BGRA rows without padding,
  // alpha 255, kept only while headlessKeepsPresented is set.
  PixelBuffer presented;
  UINT presentedWidth = 0;
  UINT presentedHeight = 0;
  // The backend's own object for the window, if it has one.
  void* native = nullptr;

  HWND Handle() { return reinterpret_cast<HWND>(this); }
  // The frame's thickness on each side, from the style.
  RECT Frame() const;
  LONG ClientWidth() const;
  LONG ClientHeight() const;
};

// Whether headless windows copy what is presented to them: only tests read
// it back (nobody can look at it), and a large picture costs a fresh buffer
// and a copy.
extern bool headlessKeepsPresented;

const WindowClass* FindWindowClass(LPCSTR name);
// The live window behind a handle, or null.
Window* WindowOf(HWND handle);
// Whether any window has been shown since the program started.
bool AWindowWasShown();
std::vector<Window*> AllWindows();
// Sets the outer rectangle and tells the program and the backend what changed.
void PlaceWindow(Window& window, const RECT& outer, bool repaint);
// Forgets the window without any message (the window system took it away).
void DiscardWindow(Window& window);
