#include "pixel/palette_search.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <new>

// The unit cube of colours (with alpha when it counts) is cut into cells.
// For a cell, let T be the smallest over all entries of the largest squared
// distance from the entry to any point of the cell: every colour in the cell
// has an entry within T, so an entry whose smallest squared distance to the
// cell (its bound) exceeds T can never be nearest, nor tie. The cell keeps
// the others ordered by bound; a search visits them in that order and stops
// at the first bound above the best distance found. Bounds are taken in
// double precision and lowered by a margin well beyond the rounding of the
// float distances, and ties go to the lower index whatever the visiting
// order, so the answer is exactly that of the full scan. Colours outside the
// cube (or NaN), and crowded cells that left out an entry that might still
// win, fall back to the full scan.

namespace {

constexpr double kRelativeMargin = 1e-4;
constexpr double kAbsoluteMargin = 1e-5;

bool InUnitRange(float v) {
  return v >= 0.0f && v <= 1.0f;
}

// The cell of v along an axis of `cells` cells; exact, as cells is a power of two.
int CellOf(float v, int cells) {
  return std::min(static_cast<int>(v * cells), cells - 1);
}

// A float no larger than the bound less the margin.
float LowerBound(double squared) {
  return std::nextafter(static_cast<float>(squared * (1 - kRelativeMargin) - kAbsoluteMargin),
                        -FLT_MAX);
}

}  // namespace

PaletteSearch::PaletteSearch(const FloatColor* palette, bool withAlpha)
    : palette_(palette), withAlpha_(withAlpha) {
  const int count = kColorCells * kColorCells * kColorCells * (withAlpha ? kAlphaCells : 1);
  cells_.reset(new (std::nothrow) Cell[count]);
  built_.reset(new (std::nothrow) bool[count]());
  if (!built_) cells_.reset();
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

// Strictly closer replaces, starting from the largest float: the first of
// equal entries wins.
std::uint8_t PaletteSearch::FullScan(const FloatColor& color) const {
  float best = FLT_MAX;
  int bestIndex = 0;
  for (int i = 0; i < kEntries; ++i) {
    const float distance = Distance(color, palette_[i]);
    if (distance < best) {
      best = distance;
      bestIndex = i;
    }
  }
  return static_cast<std::uint8_t>(bestIndex);
}

void PaletteSearch::Build(Cell& cell, const int index[4]) const {
  const int axes = withAlpha_ ? 4 : 3;
  double lo[4];
  double hi[4];
  for (int axis = 0; axis < axes; ++axis) {
    const double size = 1.0 / (axis == 3 ? kAlphaCells : kColorCells);
    lo[axis] = index[axis] * size;
    hi[axis] = lo[axis] + size;
  }
  struct Candidate {
    double nearest;
    int entry;
  };
  Candidate candidates[kEntries];
  double farthestBound = DBL_MAX;
  for (int i = 0; i < kEntries; ++i) {
    const float value[4] = {palette_[i].r, palette_[i].g, palette_[i].b, palette_[i].a};
    double nearest = 0;
    double farthest = 0;
    for (int axis = 0; axis < axes; ++axis) {
      const double v = value[axis];
      const double outside = std::max({lo[axis] - v, v - hi[axis], 0.0});
      const double across = std::max(v - lo[axis], hi[axis] - v);
      nearest += outside * outside;
      farthest += across * across;
    }
    candidates[i] = {nearest, i};
    farthestBound = std::min(farthestBound, farthest);
  }
  const double limit = farthestBound * (1 + kRelativeMargin) + kAbsoluteMargin;
  Candidate* end = std::partition(candidates, candidates + kEntries,
                                  [limit](const Candidate& c) { return c.nearest <= limit; });
  std::sort(candidates, end, [](const Candidate& a, const Candidate& b) {
    return a.nearest < b.nearest || (a.nearest == b.nearest && a.entry < b.entry);
  });
  const int kept = static_cast<int>(std::min<std::ptrdiff_t>(end - candidates, kMaxCandidates));
  cell.count = kept;
  for (int k = 0; k < kept; ++k) {
    cell.bound[k] = LowerBound(candidates[k].nearest);
    cell.entry[k] = static_cast<std::uint8_t>(candidates[k].entry);
  }
  cell.restBound = candidates + kept < end ? LowerBound(candidates[kept].nearest)
                                           : std::numeric_limits<float>::infinity();
}

std::uint8_t PaletteSearch::Nearest(const FloatColor& color) {
  const bool inCube = InUnitRange(color.r) && InUnitRange(color.g) && InUnitRange(color.b) &&
                      (!withAlpha_ || InUnitRange(color.a));
  if (!cells_ || !inCube) return FullScan(color);
  const int index[4] = {CellOf(color.r, kColorCells), CellOf(color.g, kColorCells),
                        CellOf(color.b, kColorCells),
                        withAlpha_ ? CellOf(color.a, kAlphaCells) : 0};
  const int slot =
      ((index[3] * kColorCells + index[2]) * kColorCells + index[1]) * kColorCells + index[0];
  Cell& cell = cells_[slot];
  if (!built_[slot]) {
    Build(cell, index);
    built_[slot] = true;
  }
  float best = FLT_MAX;
  int bestIndex = 0;
  for (int k = 0; k < cell.count && !(cell.bound[k] > best); ++k) {
    const int i = cell.entry[k];
    const float distance = Distance(color, palette_[i]);
    if (distance < best || (distance == best && i < bestIndex)) {
      best = distance;
      bestIndex = i;
    }
  }
  if (!(cell.restBound > best)) return FullScan(color);
  return static_cast<std::uint8_t>(bestIndex);
}
