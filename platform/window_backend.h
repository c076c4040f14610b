// What a window system does for the windows of this layer. Two backends
// exist: SDL when a display is there, and a headless one that keeps windows
// in memory (chosen when neither DISPLAY nor WAYLAND_DISPLAY is set, when
// LUMAGRID_HEADLESS=1, or when SDL cannot start).
#pragma once

#include <memory>

#include "platform/window.h"

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // The window exists now, hidden; it is about to go away.
  virtual void Created(Window& window) = 0;
  virtual void Destroyed(Window& window) = 0;
  // Its outer rectangle or its visibility changed.
  virtual void Placed(Window& window) = 0;
  virtual void VisibilityChanged(Window& window) = 0;
  virtual void Present(Window& window, const BYTE* bgra, UINT width, UINT height, UINT pitch) = 0;
  // Waits until the window system has posted something to the queue or made
  // a window need painting. False when nothing can ever arrive.
  virtual bool WaitForEvents() = 0;
  virtual int ShowMessageBox(Window* owner, LPCSTR text, LPCSTR caption, UINT type) = 0;
  virtual SIZE ScreenSize() = 0;
  // The part of the screen windows may cover: the screen less the desktop's
  // panels, in screen coordinates.
  virtual RECT WorkArea() = 0;
};

WindowBackend& Backend();

std::unique_ptr<WindowBackend> CreateHeadlessBackend();
// Null when SDL cannot start a video driver that shows windows on a screen.
std::unique_ptr<WindowBackend> CreateSdlBackend();
