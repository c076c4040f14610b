/*
 * Formats the description into 256 bytes, cutting longer text, and throws it as a StreamFault.
 */
#include "shader/stream_fault.h"

#include <cstdarg>
#include <cstdio>

void FailAt(std::uint32_t token, const char* format, ...) {
  char text[256];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  throw StreamFault{token, text};
}
