// The process entry of a program built on this layer: it builds the Windows
// command line from the arguments and runs WinMain.
#include <vector>

#include "platform/command_line.h"
#include "platform/modules.h"
#include "platform/termination_signals.h"
#include "platform/win_main.h"
#include "platform/windows.h"

int main(int argc, char** argv) {
  WatchTerminationSignals();
  const std::string line = BuildCommandLine(argc, argv);
  // WinMain may write into its command line.
  std::vector<char> writable(line.begin(), line.end());
  writable.push_back('\0');
  return WinMain(GetModuleHandleA(nullptr), nullptr, writable.data(), SW_SHOWDEFAULT);
}
