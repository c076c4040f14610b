#pragma once

#include "pixel/dxt_lanes.h"
#include "pixel/dxt_vector.h"
#include "pixel/float_color.h"

// The r, g, b of several blocks' colours side by side, one block per lane.
using DxtLaneVector = DxtVectorOf<DxtLanes>;

inline DxtLaneVector Select(DxtLaneInts where, DxtLaneVector yes, DxtLaneVector no) {
  return {Select(where, yes.r, no.r), Select(where, yes.g, no.g), Select(where, yes.b, no.b)};
}

// The r, g, b of texel i of `count` blocks (texels + 16 b) into lane b of rgb[i]; lanes
// beyond count are 0.
void GatherColors(const FloatColor* texels, int count, DxtLaneVector* rgb);
