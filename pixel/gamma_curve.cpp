#include "pixel/gamma_curve.h"

#include <array>
#include <cmath>

namespace {

constexpr int kTableSteps = 254;  // the last interpolation segment ends at 255

using GammaTable = std::array<float, 256>;

GammaTable BuildTable(double exponent, bool squareIndex) {
  GammaTable table{};
  for (int i = 0; i < kTableSteps + 1; ++i) {
    const double x = static_cast<double>(i) / kTableSteps;
    const double base = squareIndex ? x * x : std::sqrt(x);
    table[i] = static_cast<float>(std::pow(base, exponent));
  }
  table[255] = 1.0f;
  return table;
}

// Rounds to the nearest integer, ties to even, for 0 <= u < 2^22: adding
// 1.5 x 2^23 leaves no fraction bits, so the hardware rounding does it.
inline float RoundToNearest(float u) {
  constexpr float kMagic = 12582912.0f;
  return (u + kMagic) - kMagic;
}

// Table lookup with linear interpolation around the nearest entry. u is
// clamped to the table so that values beyond 0..1 (float formats) and NaN
// cannot index outside it.
inline float Interpolate(const float* table, float u) {
  u = u < kTableSteps ? u : kTableSteps;
  u = u > 0.0f ? u : 0.0f;
  const float nearest = RoundToNearest(u);
  const int i = static_cast<int>(nearest);
  return table[i] + (table[i + 1] - table[i]) * (u - nearest);
}

// Negative values and NaN encode as 0 rather than as the root of nothing.
inline float EncodeValue(float x, GammaCurve curve, const float* table) {
  const float root = std::sqrt(x > 0.0f ? x : 0.0f);
  return curve == GammaCurve::Square ? root : Interpolate(table, root * kTableSteps);
}

inline float DecodeValue(float x, GammaCurve curve, const float* table) {
  return curve == GammaCurve::Square ? x * x : Interpolate(table, x * x * kTableSteps);
}

}  // namespace

const float* GammaEncodeTable() {
  static const GammaTable table = BuildTable(1.0 / 2.2, true);
  return table.data();
}

const float* GammaDecodeTable() {
  static const GammaTable table = BuildTable(2.2, false);
  return table.data();
}

void GammaEncodeRow(const FloatColor* in, FloatColor* out, UINT count, GammaCurve curve,
                    GammaChannels channels) {
  const float* table = GammaEncodeTable();
  for (UINT x = 0; x < count; ++x) {
    FloatColor v = in[x];
    if (channels == GammaChannels::AlphaOnly) {
      v.a = EncodeValue(v.a, curve, table);
    } else {
      v.r = EncodeValue(v.r, curve, table);
      v.g = EncodeValue(v.g, curve, table);
      v.b = EncodeValue(v.b, curve, table);
    }
    out[x] = v;
  }
}

void GammaDecodeRow(FloatColor* row, UINT count, GammaCurve curve, GammaChannels channels) {
  const float* table = GammaDecodeTable();
  for (UINT x = 0; x < count; ++x) {
    FloatColor& v = row[x];
    if (channels == GammaChannels::AlphaOnly) {
      v.a = DecodeValue(v.a, curve, table);
    } else {
      v.r = DecodeValue(v.r, curve, table);
      v.g = DecodeValue(v.g, curve, table);
      v.b = DecodeValue(v.b, curve, table);
    }
  }
}
