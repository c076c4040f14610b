/*
 * Keeps registered window classes in a map keyed by lower-cased name, and each entry owns its
 * WindowClass. The pointers that windows hold therefore stay valid while the class is registered.
 * RegisterClassA gives each new class the next atom, counting up from 0xC000. FindWindowClass
 * finds a class by name, or by atom when the name is an integer resource. UnregisterClassA refuses
 * while any window still uses the class.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/last_error.h"
#include "platform/window.h"

namespace {

// Atoms of registered classes start here, as they do on the platform.
constexpr ATOM FirstAtom = 0xC000;

std::string Lowered(LPCSTR text) {
  std::string lowered(text);
  // Each byte is cast to unsigned char first, so bytes above 127 never reach tolower as negative
  // values.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

std::map<std::string, std::unique_ptr<WindowClass>>& Classes() {
  static std::map<std::string, std::unique_ptr<WindowClass>> classes;
  return classes;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
      windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // operator[] inserts an empty slot when the name is new. A filled slot means the name already
  // exists in some case; for example, "MAIN" after "Main" fails.
  auto& slot = Classes()[Lowered(windowClass->lpszClassName)];
  if (slot) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // The counter rises with every successful registration, so an atom is not handed out again after
  // its class is unregistered.
  static ATOM nextAtom = FirstAtom;
  slot = std::make_unique<WindowClass>(WindowClass{
      windowClass->lpszClassName, nextAtom++, windowClass->style, windowClass->lpfnWndProc,
      windowClass->hInstance, windowClass->hIcon, windowClass->hCursor});
  return slot->atom;
}

const WindowClass* FindWindowClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  // A single loop serves both kinds of lookup, because an atom cannot be found through the name
  // key.
  for (const auto& [key, windowClass] : Classes()) {
    const bool byAtom = IS_INTRESOURCE(name) &&
                        windowClass->atom == static_cast<ATOM>(reinterpret_cast<UINT_PTR>(name));
    if (byAtom || (!IS_INTRESOURCE(name) && key == Lowered(name))) return windowClass.get();
  }
  return nullptr;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE /*instance*/) {
  const WindowClass* windowClass = FindWindowClass(className);
  const auto windows = AllWindows();
  const bool inUse = std::any_of(windows.begin(), windows.end(), [&](const Window* window) {
    return window->windowClass == windowClass;
  });
  if (windowClass == nullptr || inUse) {
    // A class that cannot be found reports ERROR_CANNOT_FIND_WND_CLASS, while a class still in use
    // reports ERROR_INVALID_PARAMETER.
    SetLastError(windowClass == nullptr ? ERROR_CANNOT_FIND_WND_CLASS : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The key is rebuilt from the stored name, so unregistering by atom removes the right entry. The
  // erase frees the WindowClass.
  Classes().erase(Lowered(windowClass->name.c_str()));
  return TRUE;
}
