// One channel field of a packed pixel, and the conversions between a field's
// bits and a float: an unsigned n-bit field reads as value / (2^n - 1) and is
// written as trunc(v x (2^n - 1) + t); a signed n-bit field is two's
// complement, reads as value / (2^(n-1) - 1) with the most negative code read
// as the next one up, and is written as trunc(v x (2^(n-1) - 1) + t) cut to n
// bits. Reading multiplies by the single-precision reciprocal of the scale.
#pragma once

#include <cstdint>
#include <cstring>

#include "d3d/format_descriptor.h"

struct PackedField {
  unsigned shift = 0;
  unsigned bits = 0;  // 0: the format lacks this channel
  bool isSigned = false;
};

// A field as the format table gives it.
constexpr PackedField PackedFieldOf(FormatField field, bool isSigned = false) {
  return {field.shift, field.bits, isSigned};
}

constexpr std::uint32_t FieldMask(unsigned bits) {
  return (1u << bits) - 1u;
}

constexpr float FieldScale(const PackedField& f) {
  return static_cast<float>(f.isSigned ? FieldMask(f.bits - 1) : FieldMask(f.bits));
}

// trunc(v x scale + t). Values arrive within their domain; the guard only
// keeps a stray huge value or NaN from an undefined float-to-int conversion.
inline std::int32_t Quantize(float v, float scale, float t) {
  float q = v * scale + t;
  q = q < 0x1p30f ? q : 0x1p30f;
  q = q > -0x1p30f ? q : -0x1p30f;
  return static_cast<std::int32_t>(q);
}

template <class Word>
inline float DecodeField(Word word, const PackedField& f, float absent) {
  if (f.bits == 0) return absent;
  const std::uint32_t raw = static_cast<std::uint32_t>(word >> f.shift) & FieldMask(f.bits);
  const float reciprocal = 1.0f / FieldScale(f);
  if (!f.isSigned) return static_cast<float>(raw) * reciprocal;
  const unsigned unused = 32 - f.bits;
  std::int32_t value = static_cast<std::int32_t>(raw << unused) >> unused;
  const std::int32_t lowest = -static_cast<std::int32_t>(FieldMask(f.bits - 1));
  value = value < lowest ? lowest : value;
  return static_cast<float>(value) * reciprocal;
}

template <class Word>
inline Word EncodeField(float v, const PackedField& f, float t) {
  if (f.bits == 0) return 0;
  const std::uint32_t code = static_cast<std::uint32_t>(Quantize(v, FieldScale(f), t));
  return static_cast<Word>(static_cast<Word>(code & FieldMask(f.bits)) << f.shift);
}

// Pixels are little-endian; Bytes may be smaller than the word (24 and 48-bit
// pixels), and then only Bytes bytes are touched.
template <class Word, unsigned Bytes>
inline Word LoadPixel(const unsigned char* p) {
  Word word = 0;
  std::memcpy(&word, p, Bytes);
  return word;
}

template <class Word, unsigned Bytes>
inline void StorePixel(unsigned char* p, Word word) {
  std::memcpy(p, &word, Bytes);
}
