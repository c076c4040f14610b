// The per-lane arithmetic of pixel shader instructions, shared by the
// interpreter and the span kernel so that both compute every value alike.
#pragma once

#include <cfloat>
#include <cmath>

#include "d3d/soft/shading/ps_program.h"

namespace d3dsoft::ps_lane {

inline float Reciprocal(float x, float) {
  return x == 1.0f ? 1.0f : 1.0f / x;
}
inline float ReciprocalSqrt(float x, float) {
  const float a = std::fabs(x);
  return a == 1.0f ? 1.0f : 1.0f / std::sqrt(a);
}
inline float Exp2(float x, float) {
  return std::exp2(x);
}
inline float Log2(float x, float) {
  return x == 0.0f ? -FLT_MAX : std::log2(std::fabs(x));
}
inline float Power(float x, float y) {
  return std::pow(std::fabs(x), y);
}

inline float Modified(PsModifier modifier, float x) {
  switch (modifier) {
    case PsModifier::Negate:
      return -x;
    case PsModifier::Abs:
      return std::fabs(x);
    case PsModifier::AbsNegate:
      return -std::fabs(x);
    default:
      return x;
  }
}

// Clamps to [0, 1]; NaN becomes 0.
inline float Saturated(float x) {
  return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

}  // namespace d3dsoft::ps_lane
