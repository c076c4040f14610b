#pragma once

#include "pixel/dxt_lanes.h"

// The evenly spaced alphas of each lane's interpolated alpha line: eight, or six in the
// lanes of six-alpha blocks (their last two weights are unused). The weights are those of
// (endpoint 0, endpoint 1) for each point; indexOfPosition is the index a texel stores for
// the point at each position (the endpoints themselves are indices 0 and 1).
struct DxtAlphaLines {
  DxtLaneInts sixAlphas;  // -1 in the lanes of six-alpha blocks
  DxtLanes last;          // position of the last point
  DxtLanes weight0[8], weight1[8];
  DxtLaneInts indexOfPosition[8];
};

DxtAlphaLines MakeAlphaLines(DxtLaneInts sixAlphas);

struct DxtAlphaEndpoints {
  DxtLanes low, high;
};

// Fits the two endpoints of each lane's line to the 16 alphas of its block. With six
// alphas the decoder also has exact 0 and 1, so alphas that those serve better are left
// out of the fit. Both endpoints end up within 0..1, low <= high.
DxtAlphaEndpoints FitAlphaEndpoints(const DxtLanes* alphas, const DxtAlphaLines& lines);
