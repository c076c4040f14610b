/*
 * Pads partial block groups and gathers their alphas into lanes.
 */
#include "pixel/dxt_lanes.h"

#include <algorithm>

const FloatColor* FullGroup(const FloatColor* texels, int count, FloatColor* padded) {
  // A full group is read in place, without a copy.
  if (count == kDxtLaneWidth) return texels;
  // With eight lanes and count 3, 48 texels are copied and the remaining 80 zeroed.
  std::fill(std::copy_n(texels, 16 * count, padded), padded + 16 * kDxtLaneWidth,
            FloatColor{0.0f, 0.0f, 0.0f, 0.0f});
  return padded;
}

void GatherAlphas(const FloatColor* texels, int count, DxtLanes* alphas) {
  FloatColor padded[16 * kDxtLaneWidth];
  const FloatColor* group = FullGroup(texels, count, padded);
  for (int i = 0; i < 16; ++i) {
    alphas[i] = GatherChannel(group, &FloatColor::a, i, std::make_index_sequence<kDxtLaneWidth>());
  }
}
