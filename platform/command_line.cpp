#include "platform/command_line.h"

std::string BuildCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (!line.empty()) line += ' ';
    line.append("\"").append(argv[i]).append("\"");
  }
  return line;
}
