/*
 * Decodes quoted arguments in place. The read pointer never falls behind the write pointer, so the
 * decoded text never overwrites bytes still to be read.
 */
#include "app/quoted_path.h"

#include <cstring>

LPCSTR NextQuotedText(LPSTR* cursor) {
  char* opening = std::strchr(*cursor, '"');
  if (opening == nullptr) return nullptr;
  char* const text = opening + 1;
  char* read = text;
  char* write = text;
  while (*read != '\0') {
    std::size_t backslashes = 0;
    while (read[backslashes] == '\\') ++backslashes;
    if (read[backslashes] != '"') {
      // Backslashes not before a quote are the text's own.
      const std::size_t kept = read[backslashes] == '\0' ? backslashes : backslashes + 1;
      std::memmove(write, read, kept);
      write += kept;
      read += kept;
      continue;
    }
    std::memset(write, '\\', backslashes / 2);
    write += backslashes / 2;
    read += backslashes + 1;
    // An even run leaves the quote closing the text; read has already stepped past it.
    if (backslashes % 2 == 0) break;
    *write++ = '"';
  }
  *cursor = read;
  *write = '\0';
  return text;
}
