#include "pixel/dxt_color_fit.h"

#include "pixel/dxt_dither.h"

#include <cfloat>
#include <utility>

namespace {

DxtEndpoints BoundingBox(const DxtVector* colors) {
  DxtEndpoints box = {kDxtChannelWeights, {0.0f, 0.0f, 0.0f}};
  for (int i = 0; i < 16; ++i) {
    box.low = Min(box.low, colors[i]);
    box.high = Max(box.high, colors[i]);
  }
  return box;
}

// The box's main diagonal runs from low to high in every channel; the colours may instead
// follow one of the three others. Each is scored by the spread of the colours projected on
// it (relative to the box centre, each axis scaled by extent / |extent|^2); the best one is
// made the line by swapping low and high in green and/or blue.
void ChooseDiagonal(const DxtVector* colors, DxtVector extent, float length2, DxtEndpoints& box) {
  const DxtVector centre = (box.low + box.high) * 0.5f;
  const DxtVector scale = extent / length2;
  float spread[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 16; ++i) {
    const DxtVector v = (colors[i] - centre) * scale;
    const float p[4] = {v.r + v.g + v.b, v.r + v.g - v.b, v.r - v.g + v.b, v.r - v.g - v.b};
    for (int k = 0; k < 4; ++k) spread[k] += p[k] * p[k];
  }
  int best = 0;
  for (int k = 1; k < 4; ++k) {
    if (spread[k] > spread[best]) best = k;
  }
  if (best & 2) std::swap(box.low.g, box.high.g);
  if (best & 1) std::swap(box.low.b, box.high.b);
}

// Position of each colour's nearest line point. Kept apart from the accumulation so that
// the 16 projections are computed side by side.
void NearestPositions(const DxtVector* colors, DxtVector low, DxtVector axis, int last,
                      int* positions) {
  const float length2 = Dot(axis, axis);
  for (int i = 0; i < 16; ++i) {
    const float t = Dot(colors[i] - low, axis) * static_cast<float>(last) / length2;
    positions[i] = NearestLinePosition(t, last);
  }
}

// One Newton step on the endpoints for the squared error of each colour to its nearest line
// point. Returns false once the gradient has become negligible.
bool RefineOnce(const DxtVector* colors, const DxtLine& line, DxtEndpoints& ends) {
  const DxtVector axis = ends.high - ends.low;
  if (Dot(axis, axis) < kDxtColorMinSpan) return false;
  DxtVector points[4];
  for (int k = 0; k < line.steps; ++k) {
    points[k] = ends.low * line.weight0[k] + ends.high * line.weight1[k];
  }
  int positions[16];
  NearestPositions(colors, ends.low, axis, line.steps - 1, positions);
  float s0 = 0.0f, s1 = 0.0f;
  DxtVector g0 = {0.0f, 0.0f, 0.0f}, g1 = {0.0f, 0.0f, 0.0f};
  for (int i = 0; i < 16; ++i) {
    const int k = positions[i];
    const float w0 = line.weight0[k], w1 = line.weight1[k];
    const DxtVector miss = points[k] - colors[i];
    s0 += w0 * w0 * 0.125f;
    g0 += miss * w0 * 0.125f;
    s1 += w1 * w1 * 0.125f;
    g1 += miss * w1 * 0.125f;
  }
  if (s0 > 0.0f) ends.low -= g0 / s0;
  if (s1 > 0.0f) ends.high -= g1 / s1;
  const DxtVector g0Squared = g0 * g0, g1Squared = g1 * g1;
  return g0Squared.r >= kDxtColorSettled || g0Squared.g >= kDxtColorSettled ||
         g0Squared.b >= kDxtColorSettled || g1Squared.r >= kDxtColorSettled ||
         g1Squared.g >= kDxtColorSettled || g1Squared.b >= kDxtColorSettled;
}

}  // namespace

DxtEndpoints FitColorEndpoints(const DxtVector* colors, const DxtLine& line) {
  DxtEndpoints ends = BoundingBox(colors);
  const DxtVector extent = ends.high - ends.low;
  const float length2 = Dot(extent, extent);
  if (length2 < FLT_MIN) return ends;
  ChooseDiagonal(colors, extent, length2, ends);
  if (length2 < kDxtColorMinSpan) return ends;
  for (int pass = 0; pass < kDxtMaxRefinements; ++pass) {
    if (!RefineOnce(colors, line, ends)) break;
  }
  return ends;
}
