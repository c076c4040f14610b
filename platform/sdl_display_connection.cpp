#include "platform/sdl_display_connection.h"

#include <dlfcn.h>
#include <unistd.h>
#include "platform/sdl_library.h"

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

// Xlib's handlers: for a broken connection (it must not return), and for a
// request the server refused.
using XIOErrorHandler = int (*)(void* display);
using XSetIOErrorHandlerCall = XIOErrorHandler (*)(XIOErrorHandler handler);
using XErrorHandler = int (*)(void* display, void* error);
using XSetErrorHandlerCall = XErrorHandler (*)(XErrorHandler handler);

[[noreturn]] int ConnectionLost(void* /*display*/) {
  static const char message[] = "lumagrid: the connection to the X server was lost\n";
  std::fflush(stdout);
  // Nothing may talk to the server any more, so no exit handlers run.
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, message, sizeof(message) - 1);
  _exit(1);
}

// A refused request costs at most what it asked for. Xlib's default would
// end the process, and SDL itself sends some requests that can race with a
// window going away (its wake-up message to a window just destroyed, as the
// program closes).
int IgnoreRefusedRequest(void* /*display*/, void* /*error*/) {
  return 0;
}

// SDL loads Xlib itself; the handlers are set in that same library.
void SetXErrorHandlers() {
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  auto setIoHandler = reinterpret_cast<XSetIOErrorHandlerCall>(dlsym(xlib, "XSetIOErrorHandler"));
  if (setIoHandler != nullptr) setIoHandler(ConnectionLost);
  auto setHandler = reinterpret_cast<XSetErrorHandlerCall>(dlsym(xlib, "XSetErrorHandler"));
  if (setHandler != nullptr) setHandler(IgnoreRefusedRequest);
  dlclose(xlib);
}

}  // namespace

bool OpenScreenVideo() {
  if (!OpenSdlLibrary()) return false;
  // Termination signals are the platform's own (they close the windows).
  Sdl().SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Pictures reach the window as pixels through the window system's own
  // framebuffer; a GL-backed one would make SDL replace the native window
  // with a new one at the first present, for nothing.
  Sdl().SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  for (const ScreenDriver& driver : ScreenDrivers) {
    if (!IsSet(driver.display)) continue;
    Sdl().SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.name, SDL_HINT_OVERRIDE);
    if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) continue;
    if (std::strcmp(Sdl().SDL_GetCurrentVideoDriver(), "x11") == 0) SetXErrorHandlers();
    return true;
  }
  return false;
}
