// Sixteen-bit floats: the binary16 layout (sign bit 15, exponent bits 10-14
// with bias 15, mantissa bits 0-9), except that exponent 31 is an ordinary
// exponent. There are no infinities or NaNs; the largest magnitude is 131008.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#ifdef __F16C__
#include <immintrin.h>
#endif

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

// FloatToHalf over an array. With the processor's conversion instructions,
// eight values at a time: below 65520 they round exactly as FloatToHalf does
// (to nearest, ties to even); groups holding larger magnitudes, infinities or
// NaNs take FloatToHalf, whose exponent 31 is no infinity.
inline void FloatsToHalves(const float* in, std::uint16_t* out, std::size_t count) {
  std::size_t i = 0;
#ifdef __F16C__
  const __m256 magnitudeBits = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
  const __m256i firstUnsafe = _mm256_set1_epi32(0x477FF000);  // 65520
  for (; i + 8 <= count; i += 8) {
    const __m256 values = _mm256_loadu_ps(in + i);
    const __m256i magnitude = _mm256_castps_si256(_mm256_and_ps(values, magnitudeBits));
    // Signed comparison is right: magnitudes have the sign bit clear.
    const __m256i unsafe =
        _mm256_cmpgt_epi32(magnitude, _mm256_sub_epi32(firstUnsafe, _mm256_set1_epi32(1)));
    if (_mm256_testz_si256(unsafe, unsafe)) {
      const __m128i halves = _mm256_cvtps_ph(values, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), halves);
    } else {
      for (std::size_t k = i; k < i + 8; ++k) out[k] = FloatToHalf(in[k]);
    }
  }
#endif
  for (; i < count; ++i) out[i] = FloatToHalf(in[i]);
}
