#include "pixel/dxt_alpha_fit.h"

#include "pixel/dxt_tables.h"

namespace {

// Starting line: the range of the alphas, with six alphas of those strictly between 0 and
// 1. A block whose alphas are all 0 or 1 keeps the full range, which still leaves the
// decoder in six-alpha mode.
DxtAlphaEndpoints AlphaRange(const DxtLanes* alphas, DxtLaneInts sixAlphas) {
  DxtAlphaEndpoints range = {Broadcast(1.0f), Broadcast(0.0f)};
  for (int i = 0; i < 16; ++i) {
    const DxtLanes alpha = alphas[i];
    const DxtLaneInts counts = ~sixAlphas | ((alpha > 0.0f) & (alpha < 1.0f));
    range.low = Select(counts, LaneMin(range.low, alpha), range.low);
    range.high = Select(counts, LaneMax(range.high, alpha), range.high);
  }
  const DxtLaneInts empty = range.low > range.high;
  return {Select(empty, Broadcast(0.0f), range.low), Select(empty, Broadcast(1.0f), range.high)};
}

// Position of an alpha's nearest line point, or -1 for an alpha left out of the fit: with
// six alphas, one beyond an end of the line that the exact 0 or 1 serves better.
DxtLaneInts NearestPosition(DxtLanes alpha, const DxtAlphaLines& lines, DxtAlphaEndpoints ends) {
  const DxtLanes t = (alpha - ends.low) * lines.last / (ends.high - ends.low);
  const DxtLaneInts nearZero = ~(t > 0.0f) & (alpha <= ends.low * 0.5f);
  const DxtLaneInts nearOne = (t >= lines.last) & (alpha >= (ends.high + 1.0f) * 0.5f);
  return Select(lines.sixAlphas & (nearZero | nearOne), BroadcastInt(-1),
                NearestLinePositions(t, lines.last));
}

// One Newton step on both endpoints of the lanes marked in `active`, for the squared error
// of each alpha to its nearest line point. Returns the lanes whose gradient has not become
// negligible.
DxtLaneInts RefineOnce(const DxtLanes* alphas, const DxtAlphaLines& lines, DxtLaneInts active,
                       DxtAlphaEndpoints& ends) {
  DxtLanes g0 = {}, h0 = {}, g1 = {}, h1 = {};
  for (int i = 0; i < 16; ++i) {
    const DxtLaneInts k = NearestPosition(alphas[i], lines, ends);
    const DxtLaneInts counts = k >= 0;
    const DxtLanes w0 = lines.Weight0(k), w1 = lines.Weight1(k);
    const DxtLanes miss = ends.low * w0 + ends.high * w1 - alphas[i];
    g0 = Select(counts, g0 + miss * w0, g0);
    h0 = Select(counts, h0 + w0 * w0, h0);
    g1 = Select(counts, g1 + miss * w1, g1);
    h1 = Select(counts, h1 + w1 * w1, h1);
  }
  const DxtLanes low = Select(active & (h0 > 0.0f), ends.low - g0 / h0, ends.low);
  const DxtLanes high = Select(active & (h1 > 0.0f), ends.high - g1 / h1, ends.high);
  const DxtLaneInts swap = active & (high < low);
  ends = {Select(swap, high, low), Select(swap, low, high)};
  return (g0 * g0 >= kDxtAlphaSettled) | (g1 * g1 >= kDxtAlphaSettled);
}

// std::clamp(v, 0, 1) lane by lane.
DxtLanes ClampToUnit(DxtLanes v) {
  return Select(v < 0.0f, Broadcast(0.0f), Select(1.0f < v, Broadcast(1.0f), v));
}

}  // namespace

DxtAlphaLines MakeAlphaLines(DxtLaneInts sixAlphas) {
  return {sixAlphas, Select(sixAlphas, Broadcast(5.0f), Broadcast(7.0f))};
}

DxtAlphaEndpoints FitAlphaEndpoints(const DxtLanes* alphas, const DxtAlphaLines& lines) {
  DxtAlphaEndpoints ends = AlphaRange(alphas, lines.sixAlphas);
  DxtLaneInts active = ends.high - ends.low >= kDxtAlphaMinSpan;
  for (int pass = 0; pass < kDxtMaxRefinements && AnyLane(active); ++pass) {
    active &= RefineOnce(alphas, lines, active, ends);
    active &= ends.high - ends.low >= kDxtAlphaMinSpan;
  }
  return {ClampToUnit(ends.low), ClampToUnit(ends.high)};
}
