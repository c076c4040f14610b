#include "platform/command_line.h"

namespace {

void AppendQuoted(const char* argument, std::string* line) {
  line->push_back('"');
  std::size_t backslashes = 0;
  for (const char* p = argument; *p != '\0'; ++p) {
    if (*p == '\\') {
      ++backslashes;
      continue;
    }
    // A run of backslashes before a quote is doubled and the quote escaped.
    const std::size_t written = *p == '"' ? 2 * backslashes + 1 : backslashes;
    line->append(written, '\\');
    line->push_back(*p);
    backslashes = 0;
  }
  // Backslashes before the closing quote must not escape it.
  line->append(2 * backslashes, '\\');
  line->push_back('"');
}

}  // namespace

std::string BuildCommandLine(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
    if (!line.empty()) line += ' ';
    AppendQuoted(argv[i], &line);
  }
  return line;
}
