#include "d3d/half_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Round to nearest even by plain arithmetic in double, for comparison.
std::uint16_t ReferenceHalf(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  const std::uint16_t sign = std::signbit(value) ? 0x8000 : 0;
  if (std::isnan(value) || magnitude >= 131040.0) return sign | 0x7FFF;
  if (magnitude == 0) return sign;
  const int exponent = std::max(static_cast<int>(std::floor(std::log2(magnitude))), -14);
  const double unit = std::ldexp(1.0, exponent - 10);
  const double steps = std::nearbyint(magnitude / unit);  // ties to even
  if (exponent == -14 && steps < 1024) return sign | static_cast<std::uint16_t>(steps);
  return sign | static_cast<std::uint16_t>(((exponent + 15) << 10) + (steps - 1024));
}

TEST(HalfFloatTest, ExponentThirtyOneIsOrdinary) {
  EXPECT_EQ(HalfToFloat(0x7C00), 65536.0f);
  EXPECT_EQ(HalfToFloat(0x7FFF), 131008.0f);
  EXPECT_EQ(HalfToFloat(0xFC00), -65536.0f);
  EXPECT_EQ(HalfToFloat(0x0001), 0x1p-24f);
  EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
  EXPECT_EQ(FloatToHalf(1.0e6f), 0x7FFF);
  EXPECT_EQ(FloatToHalf(-1.0e6f), 0xFFFF);
  EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::infinity()), 0x7FFF);
  EXPECT_EQ(FloatToHalf(std::numeric_limits<float>::quiet_NaN()) & 0x7FFF, 0x7FFF);
  EXPECT_EQ(FloatToHalf(65520.0f), 0x7C00);   // a tie between 65504 and 65536: even wins
  EXPECT_EQ(FloatToHalf(131039.0f), 0x7FFF);  // below the saturation bound, rounds down
  EXPECT_EQ(FloatToHalf(0x1p-25f), 0x0000);   // half the smallest denormal: even is zero
  EXPECT_EQ(FloatToHalf(0x3p-25f), 0x0002);   // 1.5 units: even is 2
  EXPECT_EQ(FloatToHalf(0x1p-30f), 0x0000);
}

TEST(HalfFloatTest, EveryHalfSurvivesTheRoundTrip) {
  for (unsigned h = 0; h < 0x10000; ++h) {
    ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<std::uint16_t>(h))), h) << std::hex << h;
  }
}

TEST(HalfFloatTest, RoundingMatchesNearestEven) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> exponent(-28.0f, 18.0f);
  for (int i = 0; i < 200000; ++i) {
    const float value = std::exp2(exponent(random)) * (i % 2 ? -1.0f : 1.0f);
    ASSERT_EQ(FloatToHalf(value), ReferenceHalf(value)) << value;
  }
  // Exact ties at every exponent.
  for (unsigned h = 0; h < 0x7FFF; ++h) {
    const float low = HalfToFloat(static_cast<std::uint16_t>(h));
    const float high = HalfToFloat(static_cast<std::uint16_t>(h + 1));
    const float middle = low + (high - low) / 2;
    ASSERT_EQ(FloatToHalf(middle), ReferenceHalf(middle)) << std::hex << h;
  }
}

TEST(HalfFloatTest, ArraysConvertAsSingleValues) {
  // A sweep over all bit patterns, and every pattern around the bounds where
  // the processor's conversion and ours could part: 65504, 65520, 131040, the
  // smallest normal and denormal, zero, infinity and NaN.
  std::vector<float> values;
  for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 997) {
    values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  for (float bound : {65504.0f, 65520.0f, 131040.0f, 0x1p-14f, 0x1p-24f, 0.0f,
                      std::numeric_limits<float>::infinity()}) {
    const auto center = static_cast<std::int64_t>(std::bit_cast<std::uint32_t>(bound));
    for (std::int64_t d = -3000; d <= 3000; ++d) {
      for (std::uint32_t sign : {0u, 0x80000000u}) {
        values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(center + d) ^ sign));
      }
    }
  }
  values.push_back(std::numeric_limits<float>::quiet_NaN());  // a length no multiple of 8
  std::vector<std::uint16_t> halves(values.size());
  FloatsToHalves(values.data(), halves.data(), values.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < values.size(); ++i) differing += halves[i] != FloatToHalf(values[i]);
  EXPECT_EQ(differing, 0u);
}

}  // namespace
