#include "pixel/palette_search.h"

#include <algorithm>
#include <cfloat>
#include <numeric>

// The entries are sorted along the channel in which they spread most. The
// search starts where the colour falls in that order and walks outward on
// both sides. An entry whose difference d along the sorted channel has
// d^2 > best cannot win or tie: its distance is a sum of non-negative squares
// that includes d^2, and rounded float addition never makes such a sum
// smaller than one of its terms. Every entry further out on that side has a
// difference at least as large, so the side is finished.

PaletteSearch::PaletteSearch(const FloatColor* palette, bool withAlpha)
    : palette_(palette), withAlpha_(withAlpha), axis_(0) {
  int widestChannel = 0;
  float widest = -1.0f;
  for (int channel = 0; channel < (withAlpha ? 4 : 3); ++channel) {
    axis_ = channel;
    float lo = FLT_MAX;
    float hi = -FLT_MAX;
    for (int i = 0; i < kEntries; ++i) {
      lo = std::min(lo, Axis(palette[i]));
      hi = std::max(hi, Axis(palette[i]));
    }
    if (hi - lo > widest) {
      widest = hi - lo;
      widestChannel = channel;
    }
  }
  axis_ = widestChannel;

  std::array<int, kEntries> order;
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return Axis(palette[a]) < Axis(palette[b]); });
  for (int i = 0; i < kEntries; ++i) {
    sortedIndex_[i] = static_cast<std::uint8_t>(order[i]);
    sortedKeys_[i] = Axis(palette[order[i]]);
  }
}

float PaletteSearch::Axis(const FloatColor& c) const {
  switch (axis_) {
    case 0:
      return c.r;
    case 1:
      return c.g;
    case 2:
      return c.b;
    default:
      return c.a;
  }
}

float PaletteSearch::Distance(const FloatColor& color, const FloatColor& entry) const {
  const float dr = color.r - entry.r;
  const float dg = color.g - entry.g;
  const float db = color.b - entry.b;
  const float rgb = dr * dr + dg * dg + db * db;
  if (!withAlpha_) return rgb;
  const float da = color.a - entry.a;
  return rgb + da * da;
}

std::uint8_t PaletteSearch::Nearest(const FloatColor& color) const {
  const float key = Axis(color);
  int hi = static_cast<int>(std::lower_bound(sortedKeys_.begin(), sortedKeys_.end(), key) -
                            sortedKeys_.begin());
  int lo = hi - 1;
  float best = FLT_MAX;
  int bestIndex = 0;
  for (;;) {
    const float gapLo = lo >= 0 ? key - sortedKeys_[lo] : 0.0f;
    const float gapHi = hi < kEntries ? sortedKeys_[hi] - key : 0.0f;
    // Written as !(x > best) so that a NaN colour visits every entry, as a
    // full scan would, and ends with entry 0.
    const bool loAlive = lo >= 0 && !(gapLo * gapLo > best);
    const bool hiAlive = hi < kEntries && !(gapHi * gapHi > best);
    if (!loAlive && !hiAlive) break;
    const bool takeLo = loAlive && (!hiAlive || gapLo <= gapHi);
    const int index = takeLo ? sortedIndex_[lo--] : sortedIndex_[hi++];
    const float distance = Distance(color, palette_[index]);
    if (distance < best || (distance == best && index < bestIndex)) {
      best = distance;
      bestIndex = index;
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}
