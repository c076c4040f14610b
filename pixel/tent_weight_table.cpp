/*
 * Builds, for each source index, a run of (destination index, weight) pairs in one flat array,
 * with starts_ marking where each run begins and an end offset after the last. A source pixel's
 * tent rises from i - 0.5 to i + 0.5 and falls to i + 1.5 in source units. Each half is integrated
 * over every destination cell it overlaps, scaled by destSize / sourceSize.
 */
#include "pixel/tent_weight_table.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSmallestWeight = 0.00001f;

}  // namespace

TentWeightTable::TentWeightTable(UINT sourceSize, UINT destSize, bool wrap) {
  starts_.reserve(sourceSize + 1);
  const float ratio = static_cast<float>(destSize) / static_cast<float>(sourceSize);
  const float halfOverRatio = 0.5f / ratio;
  const auto dest = static_cast<LONG>(destSize);
  LONG current = 0;  // carried from one source index to the next
  for (UINT i = 0; i < sourceSize; ++i) {
    starts_.push_back(static_cast<UINT>(pairs_.size()));
    float accumulator = 0.0f;
    // Writes the pending pair when its weight exceeds kSmallestWeight. It runs when the
    // destination index changes and once at the end of each source index.
    auto emit = [&] {
      if (accumulator > kSmallestWeight)
        pairs_.push_back({static_cast<UINT>(current), accumulator});
    };
    for (int half = 0; half < 2; ++half) {
      const float x = static_cast<float>(i + half) - 0.5f;
      float lo = x * ratio;
      float hi = lo + ratio;
      if (!wrap) {
        lo = std::max(lo, 0.0f);
        hi = std::min(hi, static_cast<float>(destSize));
      }
      // With sourceSize 2, destSize 4 and no wrap, source 0 yields (0, 1), (1, 0.75), (2, 0.25).
      // Source 1 yields (1, 0.25), (2, 0.75), (3, 1), so each destination's weights sum to 1.
      for (auto k = static_cast<LONG>(std::floor(lo)); static_cast<float>(k) < hi; ++k) {
        LONG index = k;
        if (wrap) index = k < 0 ? k + dest : (k >= dest ? k - dest : k);
        if (index != current) {
          emit();
          accumulator = 0.0f;
          current = index;
        }
        const float a = std::max(static_cast<float>(k), lo);
        const float b = std::min(static_cast<float>(k + 1), hi);
        float height = (a + b) * halfOverRatio - x;
        if (!wrap) {
          // The first and last pixels keep their whole weight at the edges.
          if (half == 0 && x < 0.0f) height = 1.0f;
          if (x + 1.0f >= static_cast<float>(sourceSize)) height = 0.0f;
        }
        if (half == 1) height = 1.0f - height;
        accumulator += (b - a) * height;
      }
    }
    emit();
  }
  starts_.push_back(static_cast<UINT>(pairs_.size()));
}
