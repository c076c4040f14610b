/*
 * Transposes the colours of a group of blocks into lanes, one block per lane.
 */
#include "pixel/dxt_lane_vector.h"

void GatherColors(const FloatColor* texels, int count, DxtLaneVector* rgb) {
  FloatColor padded[16 * kDxtLaneWidth];
  // Padding keeps every gather inside the caller's count blocks.
  const FloatColor* group = FullGroup(texels, count, padded);
  constexpr auto lanes = std::make_index_sequence<kDxtLaneWidth>();
  for (int i = 0; i < 16; ++i) {
    rgb[i] = {GatherChannel(group, &FloatColor::r, i, lanes),
              GatherChannel(group, &FloatColor::g, i, lanes),
              GatherChannel(group, &FloatColor::b, i, lanes)};
  }
}
