// The number syntax of portable pixmap headers and text samples.
#pragma once

#include <cstddef>

#include "platform/win32_types.h"

enum class PpmToken { Number, End, Bad };

class PpmTokenizer {
 public:
  PpmTokenizer(const BYTE* begin, const BYTE* end) : position_(begin), end_(end) {}

  // Skips whitespace and comments and reads one decimal number. End when the
  // bytes run out first; Bad for any other byte inside a number or a number
  // beyond 32 bits. The whitespace after a number is left in place.
  PpmToken Next(DWORD* value);

  const BYTE* Position() const { return position_; }
  std::size_t Remaining() const { return static_cast<std::size_t>(end_ - position_); }
  void Skip(std::size_t bytes) { position_ += bytes; }

 private:
  void SkipSeparators();

  const BYTE* position_;
  const BYTE* end_;
};

inline bool IsPpmWhitespace(BYTE byte) {
  return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}
