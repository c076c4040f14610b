#include "platform/sdl_display_connection.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The drivers whose windows someone can see, each tried when its display is
// named. SDL would otherwise fall back to its off-screen driver when the
// display named cannot be reached, and the program would run on with
// nothing shown.
struct ScreenDriver {
  const char* name;
  const char* display;  // the environment variable naming its display
};
constexpr ScreenDriver ScreenDrivers[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Xlib's handler for a broken connection: it must not return.
using XIOErrorHandler = int (*)(void* display);
using XSetIOErrorHandlerCall = XIOErrorHandler (*)(XIOErrorHandler handler);

[[noreturn]] int ConnectionLost(void* /*display*/) {
  static const char message[] = "lumagrid: the connection to the X server was lost\n";
  std::fflush(stdout);
  // Nothing may talk to the server any more, so no exit handlers run.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
  _exit(1);
}

// SDL loads Xlib itself; the handler is set in that same library.
void EndOnLostXConnection() {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  auto setHandler = reinterpret_cast<XSetIOErrorHandlerCall>(dlsym(xlib, "XSetIOErrorHandler"));
  if (setHandler != nullptr) setHandler(ConnectionLost);
  dlclose(xlib);
}

}  // namespace

bool OpenScreenVideo() {
  // Termination signals are the platform's own (they close the windows).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (const ScreenDriver& driver : ScreenDrivers) {
    if (!IsSet(driver.display)) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) EndOnLostXConnection();
    return true;
  }
  return false;
}
