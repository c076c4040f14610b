#pragma once

#include "pixel/dxt_lanes.h"
#include "pixel/dxt_tables.h"

// The evenly spaced alphas of each lane's interpolated alpha line: eight, or six in the
// lanes of six-alpha blocks. For the point at a position: the weights of (endpoint 0,
// endpoint 1), and the index a texel stores for it (the endpoints themselves are indices 0
// and 1).
struct DxtAlphaLines {
  DxtLaneInts sixAlphas;  // -1 in the lanes of six-alpha blocks
  DxtLanes last;          // position of the last point

  DxtLanes Weight0(DxtLaneInts position) const {
    return Select(sixAlphas, LookUp(position, kSixAlphaWeight0),
                  LookUp(position, kEightAlphaWeight0));
  }
  DxtLanes Weight1(DxtLaneInts position) const {
    return Select(sixAlphas, LookUp(position, kSixAlphaWeight1),
                  LookUp(position, kEightAlphaWeight1));
  }
  DxtLaneInts IndexOfPosition(DxtLaneInts position) const {
    return Select(sixAlphas, LookUp(position, kSixAlphaIndex), LookUp(position, kEightAlphaIndex));
  }
};

DxtAlphaLines MakeAlphaLines(DxtLaneInts sixAlphas);

struct DxtAlphaEndpoints {
  DxtLanes low, high;
};

// Fits the two endpoints of each lane's line to the 16 alphas of its block. With six
// alphas the decoder also has exact 0 and 1, so alphas that those serve better are left
// out of the fit. Both endpoints end up within 0..1, low <= high.
DxtAlphaEndpoints FitAlphaEndpoints(const DxtLanes* alphas, const DxtAlphaLines& lines);
