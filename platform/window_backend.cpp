/*
 * Chooses the window backend once, on the first call to Backend(), and keeps it for the life of
 * the process. SDL is used unless headless mode is requested. If SDL cannot start, a note goes to
 * stderr and the headless backend is used instead.
 */
#include "platform/window_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

bool HeadlessRequested() {
  const char* headless = std::getenv("LUMAGRID_HEADLESS");
  // Only the exact value "1" forces headless mode. With no display variables set, headless is also
  // chosen, and an empty value counts as unset.
  if (headless != nullptr && std::strcmp(headless, "1") == 0) return true;
  return !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY");
}

std::unique_ptr<WindowBackend> ChooseBackend() {
  if (!HeadlessRequested()) {
    if (std::unique_ptr<WindowBackend> sdl = CreateSdlBackend()) return sdl;
    std::fprintf(stderr, "lumagrid: no display can be opened; running without windows\n");
  }
  return CreateHeadlessBackend();
}

}  // namespace

WindowBackend& Backend() {
  // The static local is initialised only once, even when the first calls come from several threads
  // at the same time.
  static const std::unique_ptr<WindowBackend> backend = ChooseBackend();
  return *backend;
}
