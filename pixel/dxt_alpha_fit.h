#pragma once

#include "pixel/dxt_tables.h"

struct DxtAlphaEndpoints {
  float low, high;
};

// Fits the two endpoints of an interpolated alpha line (kEightAlphaLine or kSixAlphaLine)
// to 16 alphas. With six alphas the decoder also has exact 0 and 1, so alphas that those
// serve better are left out of the fit. Both endpoints end up within 0..1, low <= high.
DxtAlphaEndpoints FitAlphaEndpoints(const float* alphas, const DxtLine& line);
