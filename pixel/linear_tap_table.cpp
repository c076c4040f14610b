/*
 * Precomputes, for each destination pixel, the two source pixels and the weights used for linear
 * resampling.
 */
#include "pixel/linear_tap_table.h"

std::vector<LinearTap> BuildLinearTapTable(UINT sourceSize, UINT destSize, bool wrap) {
  std::vector<LinearTap> table(destSize);
  const float step = static_cast<float>(sourceSize) / static_cast<float>(destSize);
  for (UINT j = 0; j < destSize; ++j) {
    // Adding 0.5 instead of subtracting it keeps u nonnegative, so truncation floors, and the taps
    // are k - 1 and k. With source 4, destination 2 and j 0: u is 1.5, k is 1, the taps are 0 and
    // 1, and both weights are 0.5.
    const float u = (static_cast<float>(j) + 0.5f) * step + 0.5f;
    const auto k = static_cast<LONG>(u);
    LinearTap& tap = table[j];
    tap.weight0 = static_cast<float>(k + 1) - u;
    tap.weight1 = 1.0f - tap.weight0;
    LONG index0 = k - 1;
    LONG index1 = k;
    if (index0 < 0) index0 = wrap ? static_cast<LONG>(sourceSize) - 1 : 0;
    if (index1 >= static_cast<LONG>(sourceSize))
      index1 = wrap ? 0 : static_cast<LONG>(sourceSize) - 1;
    tap.index0 = static_cast<UINT>(index0);
    tap.index1 = static_cast<UINT>(index1);
  }
  return table;
}
