#include "app/quoted_path.h"

#include <cstring>

LPCSTR QuotedPathOf(LPSTR commandLine) {
  char* opening = std::strchr(commandLine, '"');
  if (opening == nullptr) return "";
  char* path = opening + 1;
  char* closing = std::strchr(path, '"');
  if (closing != nullptr) *closing = '\0';
  return path;
}
