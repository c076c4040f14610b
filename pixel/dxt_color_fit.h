#pragma once

#include "pixel/dxt_lane_vector.h"

// The evenly spaced points of each lane's colour line: four, or three in the lanes of
// three-colour blocks (their fourth weights are unused). The weights are those of
// (endpoint 0, endpoint 1) for each point.
struct DxtColorLines {
  DxtLaneInts threeColors;  // -1 in the lanes of three-colour blocks
  DxtLaneInts firstEntry;   // of each lane's line in the colour line tables
  DxtLanes last;            // position of the last point
  DxtLanes weight0[4], weight1[4];
};

DxtColorLines MakeColorLines(DxtLaneInts threeColors);

// The two endpoints of each lane's colour line.
struct DxtEndpoints {
  DxtLaneVector low, high;
};

// Fits each lane's line to the 16 colours of its block (given in the channel-weighted
// space): the diagonal of their bounding box that follows them best, then a few
// least-squares refinements of the two endpoints.
DxtEndpoints FitColorEndpoints(const DxtLaneVector* colors, const DxtColorLines& lines);
