// What encoders add before truncating a scaled channel value: 0.5 everywhere
// (round half up), or a 4 x 4 ordered-dither pattern.
#pragma once

#include "platform/win32_types.h"

// Both tables are 4 rows of 8 floats. The threshold of pixel x of row y in
// slice z is entry (y mod 4) x 8 + (z mod 4) + (x mod 4): each dither row is
// stored twice, so the pattern moves one column to the left per slice.
extern const float PlainThresholds[32];
extern const float DitherThresholds[32];

// The four thresholds of row y in slice z, for x mod 4 = 0..3.
inline const float* ThresholdsFor(const float* table, UINT y, UINT z) {
  return table + (y % 4) * 8 + (z % 4);
}
