/*
 * Rounds each lane's 16 alphas to levels, carrying rounding error forward inside the block.
 */
#include "pixel/dxt_dither.h"

void DitherAlphaLevels(const DxtLanes* alphas, float scale, float reciprocal, DxtLaneInts* levels) {
  DxtLanes carried[16] = {};
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const DxtLanes v = alphas[i] + carried[i];
    levels[i] = QuantiseDxtLevels(v, scale);
    // The error is measured against what the decoder rebuilds.
    DiffuseBlockError(carried, i, v - ToLanes(levels[i]) * reciprocal);
  }
}
