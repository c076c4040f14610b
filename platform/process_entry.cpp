// The process entry of a program built on this layer: it builds the Windows
// command line from the arguments and runs WinMain.
#include <vector>

#include "platform/command_line.h"
#include "platform/modules.h"
#include "platform/termination_signals.h"
#include "platform/win_main.h"
#include "platform/windows.h"

// For builds with the leak checker: libdbus, which SDL's video brings in,
// keeps its buffers until dbus_shutdown, and SDL is not shut down at exit
// (see the SDL backend). Inert in other builds.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}

int main(int argc, char** argv) {
  WatchTerminationSignals();
  const std::string line = BuildCommandLine(argc, argv);
  // WinMain may write into its command line.
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');
  return WinMain(GetModuleHandleA(nullptr), nullptr, writable.data(), SW_SHOWDEFAULT);
}
