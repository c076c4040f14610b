#include "pixel/dxt_color_fit.h"

#include <cfloat>

#include "pixel/dxt_tables.h"

namespace {

DxtLaneVector BroadcastVector(DxtVector v) {
  return {Broadcast(v.r), Broadcast(v.g), Broadcast(v.b)};
}

DxtEndpoints BoundingBox(const DxtLaneVector* colors) {
  DxtEndpoints box = {BroadcastVector(kDxtChannelWeights), DxtLaneVector{}};
  for (int i = 0; i < 16; ++i) {
    const DxtLaneVector& c = colors[i];
    box.low = {LaneMin(box.low.r, c.r), LaneMin(box.low.g, c.g), LaneMin(box.low.b, c.b)};
    box.high = {LaneMax(box.high.r, c.r), LaneMax(box.high.g, c.g), LaneMax(box.high.b, c.b)};
  }
  return box;
}

// The box's main diagonal runs from low to high in every channel; the colours may instead
// follow one of the three others. Each is scored by the spread of the colours projected on
// it (relative to the box centre, each axis scaled by extent / |extent|^2); the best one
// (the first of equals) is made the line by swapping low and high in green and/or blue.
// Only the lanes marked in `where` change.
void ChooseDiagonal(const DxtLaneVector* colors, DxtLaneVector extent, DxtLanes length2,
                    DxtLaneInts where, DxtEndpoints& box) {
  const DxtLaneVector centre = (box.low + box.high) * 0.5f;
  const DxtLaneVector scale = extent / length2;
  DxtLanes spread[4] = {};
  for (int i = 0; i < 16; ++i) {
    const DxtLaneVector v = (colors[i] - centre) * scale;
    const DxtLanes p[4] = {v.r + v.g + v.b, v.r + v.g - v.b, v.r - v.g + v.b, v.r - v.g - v.b};
    for (int k = 0; k < 4; ++k) spread[k] += p[k] * p[k];
  }
  DxtLanes bestSpread = spread[0];
  DxtLaneInts best = BroadcastInt(0);
  for (int k = 1; k < 4; ++k) {
    const DxtLaneInts better = spread[k] > bestSpread;
    best = Select(better, BroadcastInt(k), best);
    bestSpread = Select(better, spread[k], bestSpread);
  }
  const DxtLaneInts swapGreen = where & ((best & 2) != 0);
  const DxtLaneInts swapBlue = where & ((best & 1) != 0);
  const DxtEndpoints was = box;
  box.low.g = Select(swapGreen, was.high.g, was.low.g);
  box.high.g = Select(swapGreen, was.low.g, was.high.g);
  box.low.b = Select(swapBlue, was.high.b, was.low.b);
  box.high.b = Select(swapBlue, was.low.b, was.high.b);
}

// Position of each colour's nearest line point.
void NearestPositions(const DxtLaneVector* colors, DxtLaneVector low, DxtLaneVector axis,
                      DxtLanes last, DxtLaneInts* positions) {
  const DxtLanes length2 = Dot(axis, axis);
  for (int i = 0; i < 16; ++i) {
    const DxtLanes t = Dot(colors[i] - low, axis) * last / length2;
    positions[i] = NearestLinePositions(t, last);
  }
}

// One Newton step on the endpoints of the lanes marked in `active`, for the squared error
// of each colour to its nearest line point. Returns the lanes worth another step: those
// whose endpoints are apart and whose gradient has not become negligible.
DxtLaneInts RefineOnce(const DxtLaneVector* colors, const DxtColorLines& lines, DxtLaneInts active,
                       DxtEndpoints& ends) {
  const DxtLaneVector axis = ends.high - ends.low;
  const DxtLaneInts moving = active & ~(Dot(axis, axis) < kDxtColorMinSpan);
  DxtLaneVector points[4];
  for (int k = 0; k < 4; ++k)
    points[k] = ends.low * lines.weight0[k] + ends.high * lines.weight1[k];
  DxtLaneInts positions[16];
  NearestPositions(colors, ends.low, axis, lines.last, positions);
  DxtLanes s0 = {}, s1 = {};
  DxtLaneVector g0 = {}, g1 = {};
  for (int i = 0; i < 16; ++i) {
    const DxtLanes w0 = LookUp(positions[i] + lines.firstEntry, kColorLineWeight0);
    const DxtLanes w1 = LookUp(positions[i] + lines.firstEntry, kColorLineWeight1);
    const DxtLaneVector miss = Pick(positions[i], points, 4) - colors[i];
    s0 += w0 * w0 * 0.125f;
    g0 += miss * w0 * 0.125f;
    s1 += w1 * w1 * 0.125f;
    g1 += miss * w1 * 0.125f;
  }
  ends.low = Select(moving & (s0 > 0.0f), ends.low - g0 / s0, ends.low);
  ends.high = Select(moving & (s1 > 0.0f), ends.high - g1 / s1, ends.high);
  const DxtLaneVector g0Squared = g0 * g0, g1Squared = g1 * g1;
  return moving & ((g0Squared.r >= kDxtColorSettled) | (g0Squared.g >= kDxtColorSettled) |
                   (g0Squared.b >= kDxtColorSettled) | (g1Squared.r >= kDxtColorSettled) |
                   (g1Squared.g >= kDxtColorSettled) | (g1Squared.b >= kDxtColorSettled));
}

}  // namespace

DxtColorLines MakeColorLines(DxtLaneInts threeColors) {
  DxtColorLines lines;
  lines.threeColors = threeColors;
  lines.last = Select(threeColors, Broadcast(2.0f), Broadcast(3.0f));
  lines.firstEntry = threeColors & kThreeColorEntries;
  for (int k = 0; k < 4; ++k) {
    lines.weight0[k] = LookUp(lines.firstEntry + k, kColorLineWeight0);
    lines.weight1[k] = LookUp(lines.firstEntry + k, kColorLineWeight1);
  }
  return lines;
}

DxtEndpoints FitColorEndpoints(const DxtLaneVector* colors, const DxtColorLines& lines) {
  DxtEndpoints ends = BoundingBox(colors);
  const DxtLaneVector extent = ends.high - ends.low;
  const DxtLanes length2 = Dot(extent, extent);
  const DxtLaneInts apart = ~(length2 < FLT_MIN);
  ChooseDiagonal(colors, extent, length2, apart, ends);
  DxtLaneInts active = apart & ~(length2 < kDxtColorMinSpan);
  for (int pass = 0; pass < kDxtMaxRefinements && AnyLane(active); ++pass) {
    active = RefineOnce(colors, lines, active, ends);
  }
  return ends;
}
