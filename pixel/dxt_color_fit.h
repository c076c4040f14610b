#pragma once

#include "pixel/dxt_tables.h"
#include "pixel/dxt_vector.h"

// The two endpoints of a DXT colour line.
struct DxtEndpoints {
  DxtVector low, high;
};

// Fits a line of line.steps evenly spaced colours to the 16 colours of a block (given in
// the channel-weighted space): the diagonal of their bounding box that follows them best,
// then a few least-squares refinements of the two endpoints.
DxtEndpoints FitColorEndpoints(const DxtVector* colors, const DxtLine& line);
