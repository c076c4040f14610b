#include "pixel/dxt_alpha_fit.h"

#include <algorithm>
#include <utility>

#include "pixel/dxt_dither.h"

namespace {

// Starting line: the range of the alphas, with six alphas of those strictly between 0 and
// 1. A block whose alphas are all 0 or 1 keeps the full range, which still leaves the
// decoder in six-alpha mode.
DxtAlphaEndpoints AlphaRange(const float* alphas, bool sixAlphas) {
  DxtAlphaEndpoints range = {1.0f, 0.0f};
  for (int i = 0; i < 16; ++i) {
    if (sixAlphas && !(alphas[i] > 0.0f && alphas[i] < 1.0f)) continue;
    range.low = std::min(range.low, alphas[i]);
    range.high = std::max(range.high, alphas[i]);
  }
  if (range.low > range.high) return {0.0f, 1.0f};
  return range;
}

// Position of each alpha's nearest line point, or -1 for an alpha left out of the fit: with
// six alphas, one beyond an end of the line that the exact 0 or 1 serves better.
void NearestPositions(const float* alphas, const DxtLine& line, DxtAlphaEndpoints ends,
                      int* positions) {
  const bool sixAlphas = line.steps == 6;
  const int last = line.steps - 1;
  for (int i = 0; i < 16; ++i) {
    const float alpha = alphas[i];
    const float t = (alpha - ends.low) * static_cast<float>(last) / (ends.high - ends.low);
    const bool nearZero = !(t > 0.0f) && alpha <= ends.low * 0.5f;
    const bool nearOne = t >= static_cast<float>(last) && alpha >= (ends.high + 1.0f) * 0.5f;
    positions[i] = sixAlphas && (nearZero || nearOne) ? -1 : NearestLinePosition(t, last);
  }
}

// One Newton step on both endpoints for the squared error of each alpha to its nearest
// line point. Returns false once the gradient has become negligible.
bool RefineOnce(const float* alphas, const DxtLine& line, DxtAlphaEndpoints& ends) {
  float points[8];
  for (int k = 0; k < line.steps; ++k) {
    points[k] = ends.low * line.weight0[k] + ends.high * line.weight1[k];
  }
  int positions[16];
  NearestPositions(alphas, line, ends, positions);
  float g0 = 0.0f, h0 = 0.0f, g1 = 0.0f, h1 = 0.0f;
  for (int i = 0; i < 16; ++i) {
    const int k = positions[i];
    if (k < 0) continue;
    const float w0 = line.weight0[k], w1 = line.weight1[k];
    const float miss = points[k] - alphas[i];
    g0 += miss * w0;
    h0 += w0 * w0;
    g1 += miss * w1;
    h1 += w1 * w1;
  }
  if (h0 > 0.0f) ends.low -= g0 / h0;
  if (h1 > 0.0f) ends.high -= g1 / h1;
  if (ends.high < ends.low) std::swap(ends.low, ends.high);
  return g0 * g0 >= kDxtAlphaSettled || g1 * g1 >= kDxtAlphaSettled;
}

}  // namespace

DxtAlphaEndpoints FitAlphaEndpoints(const float* alphas, const DxtLine& line) {
  DxtAlphaEndpoints ends = AlphaRange(alphas, line.steps == 6);
  for (int pass = 0; pass < kDxtMaxRefinements && ends.high - ends.low >= kDxtAlphaMinSpan;
       ++pass) {
    if (!RefineOnce(alphas, line, ends)) break;
  }
  ends.low = std::clamp(ends.low, 0.0f, 1.0f);
  ends.high = std::clamp(ends.high, 0.0f, 1.0f);
  return ends;
}
