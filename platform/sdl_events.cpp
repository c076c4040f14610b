#include "platform/sdl_events.h"

#include <string>
#include <vector>

#include "platform/dropped_files.h"
#include "platform/key_state.h"
#include "platform/message_queue.h"
#include "platform/sdl_library.h"

namespace {

Window* WindowWithId(Uint32 id) {
  SDL_Window* native = Sdl().SDL_GetWindowFromID(id);
  for (Window* window : AllWindows()) {
    if (native != nullptr && NativeOf(*window) == native) return window;
  }
  return nullptr;
}

// The client area moved or was resized by the user or the window manager.
void FollowNativeGeometry(Window& window) {
  int x = 0, y = 0, width = 0, height = 0;
  Sdl().SDL_GetWindowPosition(NativeOf(window), &x, &y);
  Sdl().SDL_GetWindowSize(NativeOf(window), &width, &height);
  const RECT frame = window.Frame();
  const RECT outer{x - frame.left, y - frame.top, x + width + frame.right,
                   y + height + frame.bottom};
  PlaceWindow(window, outer, false);
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  Window* window = WindowWithId(event.windowID);
  if (window == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
      InvalidateRect(window->Handle(), nullptr, TRUE);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      PostToQueue(window->Handle(), WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED:
      FollowNativeGeometry(*window);
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // A picture presented before the server had the window's new size
      // went to a surface of the old one: paint again.
      FollowNativeGeometry(*window);
      InvalidateRect(window->Handle(), nullptr, TRUE);
      break;
    default:
      break;
  }
}

// The virtual key of an SDL key, or 0 for keys the program has no name for.
int VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  switch (key) {
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_RETURN:
      return VK_RETURN;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    default:
      return 0;
  }
}

// SDL gives a window its keyboard focus a little after the server does; keys
// that arrive meanwhile name no window, but the server sent them to ours.
Window* KeyWindow(Uint32 id) {
  if (Window* window = WindowWithId(id)) return window;
  const std::vector<Window*> windows = AllWindows();
  return id == 0 && windows.size() == 1 ? windows.front() : nullptr;
}

void HandleKeyEvent(const SDL_KeyboardEvent& event) {
  const Uint16 modifiers = event.keysym.mod;
  SetModifierKeyDown(VK_SHIFT, (modifiers & KMOD_SHIFT) != 0);
  SetModifierKeyDown(VK_CONTROL, (modifiers & KMOD_CTRL) != 0);
  SetModifierKeyDown(VK_MENU, (modifiers & KMOD_ALT) != 0);
  Window* window = KeyWindow(event.windowID);
  const int key = VirtualKeyOf(event.keysym.sym);
  if (window == nullptr || key == 0) return;
  const UINT message = event.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP;
  PostToQueue(window->Handle(), message, static_cast<WPARAM>(key), 0);
}

// SDL reports a drop as a begin, one event per file and a completion.
struct DropInProgress {
  Uint32 windowId = 0;
  std::vector<std::string> files;
};

DropInProgress& CurrentDrop() {
  static DropInProgress drop;
  return drop;
}

void HandleDropEvent(const SDL_DropEvent& event) {
  DropInProgress& drop = CurrentDrop();
  if (event.type == SDL_DROPBEGIN) drop = DropInProgress{event.windowID, {}};
  if (event.type == SDL_DROPFILE && event.file != nullptr) {
    drop.windowId = event.windowID;
    drop.files.emplace_back(event.file);
  }
  if (event.file != nullptr) Sdl().SDL_free(event.file);
  if (event.type != SDL_DROPCOMPLETE) return;
  if (Window* window = WindowWithId(drop.windowId)) {
    DeliverDroppedFiles(window->Handle(), std::move(drop.files));
  }
  drop = DropInProgress{};
}

}  // namespace

SDL_Window* NativeOf(const Window& window) {
  return static_cast<SDL_Window*>(window.native);
}

void HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKeyEvent(event.key);
      break;
    case SDL_DROPBEGIN:
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
    case SDL_DROPCOMPLETE:
      HandleDropEvent(event.drop);
      break;
    default:
      break;
  }
}
