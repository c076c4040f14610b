// Sixteen-bit floats: the binary16 layout (sign bit 15, exponent bits 10-14
// with bias 15, mantissa bits 0-9), except that exponent 31 is an ordinary
// exponent. There are no infinities or NaNs; the largest magnitude is 131008.
#pragma once

#include <bit>
#include <cstdint>

// Exact: every such half is a float.
inline float HalfToFloat(std::uint16_t half) {
  const std::uint32_t sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
  const std::uint32_t exponent = (half >> 10) & 0x1Fu;
  const std::uint32_t mantissa = half & 0x3FFu;
  // Rebias 15 to 127 and widen the mantissa from 10 to 23 bits.
  const std::uint32_t normal = sign | ((exponent + 112u) << 23) | (mantissa << 13);
  // Exponent 0: zero or denormal, mantissa x 2^-24.
  const std::uint32_t denormal = sign | std::bit_cast<std::uint32_t>(mantissa * 0x1p-24f);
  return std::bit_cast<float>(exponent == 0 ? denormal : normal);
}

// Rounds to nearest, ties to even. 131040 and above (and NaN) saturate to the
// largest magnitude; below 2^-14 the result is denormal or zero.
inline std::uint16_t FloatToHalf(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t sign = (bits >> 16) & 0x8000u;
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  constexpr std::uint32_t kSaturate = 0x47FFF000u;        // 131040
  constexpr std::uint32_t kSmallestNormal = 0x38800000u;  // 2^-14
  // Normal: rebias 127 to 15, then round the 13 dropped bits to even.
  const std::uint32_t rebiased = magnitude - 0x38000000u;
  const std::uint32_t normal = (rebiased + 0xFFFu + ((magnitude >> 13) & 1u)) >> 13;
  // Denormal: adding 0.5 aligns the value's 2^-24 units with the float's last
  // mantissa bit, so the addition itself rounds to even.
  const float aligned = std::bit_cast<float>(magnitude) + 0.5f;
  const std::uint32_t denormal = std::bit_cast<std::uint32_t>(aligned) - 0x3F000000u;
  std::uint32_t half = magnitude < kSmallestNormal ? denormal : normal;
  half = magnitude >= kSaturate ? 0x7FFFu : half;
  return static_cast<std::uint16_t>(sign | half);
}
