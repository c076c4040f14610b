// Windows on the desktop through SDL. The SDL window is the client area; the
// window manager draws the frame around it.
#include <algorithm>
#include <vector>

#include "platform/icons.h"
#include "platform/message_box.h"
#include "platform/sdl_display_connection.h"
#include "platform/sdl_events.h"
#include "platform/sdl_library.h"
#include "platform/termination_signals.h"
#include "platform/window_backend.h"

namespace {

// SDL cannot make a window of no size; such a client area shows as one pixel.
int AtLeastOne(LONG value) {
  return std::max<LONG>(value, 1);
}

void SetIcon(SDL_Window* native, HICON icon) {
  const std::vector<IconImage>& images = IconImagesOf(icon);
  if (images.empty()) return;
  const IconImage& largest = images.front();
  SDL_Surface* surface = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<BYTE*>(largest.bgra.data()), static_cast<int>(largest.width),
      static_cast<int>(largest.height), 32, static_cast<int>(largest.width * 4),
      SDL_PIXELFORMAT_BGRA32);
  if (surface == nullptr) return;
  Sdl().SDL_SetWindowIcon(native, surface);
  Sdl().SDL_FreeSurface(surface);
}

// An event of the program's own that only wakes the wait for events.
Uint32 wakeEventType = static_cast<Uint32>(-1);

void WakeForTermination() {
  SDL_Event event{};
  event.type = wakeEventType;
  Sdl().SDL_PushEvent(&event);
}

Uint32 MessageBoxFlags(UINT type) {
  switch (type & 0xF0) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

class SdlBackend : public WindowBackend {
 public:
  // The backend lives until the process ends, and the display connections
  // end with it. SDL is not shut down: its shutdown puts Xlib's default error
  // handler back and then reads the replies still due, and the default
  // handler ends the process with status 1 on any refused request among them.
  ~SdlBackend() override { SetTerminationWake(nullptr); }

  void Created(Window& window) override {
    const RECT frame = window.Frame();
    const Uint32 flags =
        SDL_WINDOW_HIDDEN | ((window.style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* native = Sdl().SDL_CreateWindow(
        window.title.c_str(), window.outer.left + frame.left, window.outer.top + frame.top,
        AtLeastOne(window.ClientWidth()), AtLeastOne(window.ClientHeight()), flags);
    window.native = native;
    if (native != nullptr && window.windowClass->icon != nullptr) {
      SetIcon(native, window.windowClass->icon);
    }
  }

  void Destroyed(Window& window) override {
    if (NativeOf(window) != nullptr) Sdl().SDL_DestroyWindow(NativeOf(window));
    window.native = nullptr;
  }

  void Placed(Window& window) override {
    if (NativeOf(window) == nullptr) return;
    const RECT frame = window.Frame();
    Sdl().SDL_SetWindowPosition(NativeOf(window), window.outer.left + frame.left,
                                window.outer.top + frame.top);
    Sdl().SDL_SetWindowSize(NativeOf(window), AtLeastOne(window.ClientWidth()),
                            AtLeastOne(window.ClientHeight()));
  }

  void VisibilityChanged(Window& window) override {
    if (NativeOf(window) == nullptr) return;
    if (window.visible) {
      Sdl().SDL_ShowWindow(NativeOf(window));
    } else {
      Sdl().SDL_HideWindow(NativeOf(window));
    }
  }

  void Present(Window& window, const BYTE* bgra, UINT width, UINT height, UINT pitch) override {
    if (NativeOf(window) == nullptr) return;
    SDL_Surface* target = Sdl().SDL_GetWindowSurface(NativeOf(window));
    SDL_Surface* picture = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<BYTE*>(bgra), static_cast<int>(width), static_cast<int>(height), 32,
        static_cast<int>(pitch), SDL_PIXELFORMAT_RGB888);  // B, G, R, ignored byte
    if (target != nullptr && picture != nullptr) {
      Sdl().SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
      Sdl().SDL_BlitSurface(picture, nullptr, target, nullptr);
      Sdl().SDL_UpdateWindowSurface(NativeOf(window));
    }
    if (picture != nullptr) Sdl().SDL_FreeSurface(picture);
  }

  bool WaitForEvents() override {
    // Events come only from windows: without one, nothing can arrive.
    if (AllWindows().empty()) return false;
    SDL_Event event;
    if (!Sdl().SDL_WaitEvent(&event)) return false;
    do {
      HandleSdlEvent(event);
    } while (Sdl().SDL_PollEvent(&event));
    return true;
  }

  int ShowMessageBox(Window* owner, LPCSTR text, LPCSTR caption, UINT type) override {
    const std::vector<MessageBoxButton> buttons = MessageBoxButtons(type);
    const int defaultId = DefaultMessageBoxButton(type);
    std::vector<SDL_MessageBoxButtonData> data;
    for (const MessageBoxButton& button : buttons) {
      const Uint32 flags = button.id == defaultId ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
      data.push_back({flags, button.id, button.label});
    }
    const SDL_MessageBoxData box{MessageBoxFlags(type),
                                 owner != nullptr ? NativeOf(*owner) : nullptr,
                                 caption,
                                 text,
                                 static_cast<int>(data.size()),
                                 data.data(),
                                 nullptr};
    int pressed = 0;
    // A box the screen cannot show is printed, as without windows.
    if (Sdl().SDL_ShowMessageBox(&box, &pressed) != 0) return PrintMessageBox(text, caption, type);
    // Closing the box without a button answers as Cancel would, or OK alone.
    return pressed >= 0 ? pressed : (buttons.size() == 1 ? IDOK : IDCANCEL);
  }

  SIZE ScreenSize() override {
    SDL_DisplayMode mode;
    if (Sdl().SDL_GetCurrentDisplayMode(0, &mode) != 0) return SIZE{0, 0};
    return SIZE{mode.w, mode.h};
  }

  RECT WorkArea() override {
    SDL_Rect usable;
    if (Sdl().SDL_GetDisplayUsableBounds(0, &usable) != 0) {
      const SIZE screen = ScreenSize();
      return RECT{0, 0, screen.cx, screen.cy};
    }
    return RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
  }
};

}  // namespace

std::unique_ptr<WindowBackend> CreateSdlBackend() {
  if (!OpenScreenVideo()) return nullptr;
  wakeEventType = Sdl().SDL_RegisterEvents(1);
  if (wakeEventType != static_cast<Uint32>(-1)) SetTerminationWake(WakeForTermination);
  return std::make_unique<SdlBackend>();
}
