// The process entry of a program built on this layer: it builds the Windows
// command line from the arguments and runs WinMain.
#include <cstring>
#include <vector>

#include "platform/command_line.h"
#include "platform/modules.h"
#include "platform/output_file.h"
#include "platform/present.h"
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

namespace {

const char* ProgramName(const char* path) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  return slash != nullptr ? slash + 1 : (path != nullptr ? path : "lumagrid");
}

}  // namespace

int main(int argc, char** argv) {
  WatchTerminationSignals();
  const std::string line = BuildCommandLine(argc, argv);
  // WinMain may write into its command line.
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');
  int status = WinMain(GetModuleHandleA(nullptr), nullptr, writable.data(), SW_SHOWDEFAULT);
  // A run that lost its output fails, with one line, unless it failed already
  // and said why: a snapshot asked for and not written when a window was
  // shown, or standard output (where headless message boxes go) that could
  // not take what was printed.
  if (status == 0 && !SnapshotInPlace()) status = 1;
  if (!CloseStandardOutput(ProgramName(argc > 0 ? argv[0] : nullptr))) status = 1;
  return status;
}
