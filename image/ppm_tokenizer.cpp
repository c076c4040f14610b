/*
 * Splits PPM bytes into unsigned decimal numbers, skipping whitespace and '#' comments that run to
 * the end of a line.
 */
#include "image/ppm_tokenizer.h"

void PpmTokenizer::SkipSeparators() {
  while (position_ != end_) {
    if (IsPpmWhitespace(*position_)) {
      ++position_;
    } else if (*position_ == '#') {
      while (position_ != end_ && *position_ != '\n') ++position_;
      // Steps past the line feed that ends the comment.
      if (position_ != end_) ++position_;
    } else {
      return;
    }
  }
}

PpmToken PpmTokenizer::Next(DWORD* value) {
  SkipSeparators();
  if (position_ == end_) return PpmToken::End;
  std::uint64_t number = 0;
  // A number ends at whitespace or at the end of the bytes; any other non-digit, such as '#' right
  // after digits, gives Bad.
  while (position_ != end_ && !IsPpmWhitespace(*position_)) {
    const BYTE byte = *position_;
    if (byte < '0' || byte > '9') return PpmToken::Bad;
    number = number * 10 + (byte - '0');
    // The check runs after each digit, so 4294967296 is Bad and the 64-bit accumulator never grows
    // beyond one digit past the limit.
    if (number > UINT32_MAX) return PpmToken::Bad;
    ++position_;
  }
  *value = static_cast<DWORD>(number);
  return PpmToken::Number;
}
