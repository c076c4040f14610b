// Two-tap linear resampling weights along one axis, sample centres at half
// pixels.
#pragma once

#include <vector>

#include "platform/win32_types.h"

struct LinearTap {
  UINT index0;
  float weight0;
  UINT index1;
  float weight1;
};

// One tap pair per destination index, for a source of `sourceSize` and a
// destination of `destSize` pixels. Taps outside the source wrap around when
// `wrap` is set, else they are clamped to the edge (which mirrors the edge
// pixel for a two-tap filter).
std::vector<LinearTap> BuildLinearTapTable(UINT sourceSize, UINT destSize, bool wrap);
