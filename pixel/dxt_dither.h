#pragma once

#include <algorithm>

#include "pixel/dxt_lanes.h"

// Error diffusion inside one 4 x 4 block. Texels are visited in row-major order; the
// quantisation error of each goes to the neighbours not yet visited, in Floyd-Steinberg
// proportions, and never leaves the block.

inline constexpr float kDiffuseRight = 0.4375f;
inline constexpr float kDiffuseBelowLeft = 0.1875f;
inline constexpr float kDiffuseBelow = 0.3125f;
inline constexpr float kDiffuseBelowRight = 0.0625f;

// Adds texel i's error to the error carried by its later neighbours. T is a float or a
// vector of channels.
template <typename T>
inline void DiffuseBlockError(T* carried, int i, T error) {
  const int x = i & 3;
  if (x < 3) carried[i + 1] += error * kDiffuseRight;
  if (i >= 12) return;
  if (x > 0) carried[i + 3] += error * kDiffuseBelowLeft;
  carried[i + 4] += error * kDiffuseBelow;
  if (x < 3) carried[i + 5] += error * kDiffuseBelowRight;
}

// trunc(v x scale + 0.5), the rounding of every encoder quantisation. The result is held to
// 0..scale (a NaN gives 0), so a value pushed past the range by carried error or a stray
// input cannot spill into a neighbouring bit field; in-range values are unaffected.
inline int QuantiseDxtLevel(float v, float scale) {
  return static_cast<int>(std::min(std::max(0.0f, v * scale + 0.5f), scale));
}

// Rounds the alphas of blocks side by side (alphas[i]: texel i, one block per lane) to
// levels of 1 / scale with the in-block error diffusion. reciprocal is 1 / scale as the
// decoder multiplies it.
void DitherAlphaLevels(const DxtLanes* alphas, float scale, float reciprocal, DxtLaneInts* levels);
