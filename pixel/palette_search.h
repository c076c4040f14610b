// Finds the palette entry nearest to a colour: the smallest squared distance,
// the lowest index among equals, exactly as a scan of all 256 entries would,
// but comparing only the few entries that can win in the colour's region.
#pragma once

#include <cstdint>
#include <memory>

#include "pixel/float_color.h"

class PaletteSearch {
 public:
  // withAlpha: alpha counts in the distance (D3DFMT_P8) or not (D3DFMT_A8P8).
  // The palette must outlive the search.
  PaletteSearch(const FloatColor* palette, bool withAlpha);

  std::uint8_t Nearest(const FloatColor& color);

 private:
  static constexpr int kEntries = 256;
  static constexpr int kColorCells = 8;  // cells per colour axis
  static constexpr int kAlphaCells = 4;  // cells along alpha, when it counts
  static constexpr int kMaxCandidates = 64;

  // The entries that can be nearest to some colour in one cell of the unit
  // cube, closest to the cell first, with a lower bound of their squared
  // distance to any colour in the cell. Built when a colour first falls in
  // the cell.
  struct Cell {
    int count;
    float restBound;  // bound of the entries left out; infinity when none are
    float bound[kMaxCandidates];
    std::uint8_t entry[kMaxCandidates];
  };

  float Distance(const FloatColor& color, const FloatColor& entry) const;
  std::uint8_t FullScan(const FloatColor& color) const;
  void Build(Cell& cell, const int index[4]) const;

  const FloatColor* palette_;
  bool withAlpha_;
  // Null when memory ran out: then every search scans. Cells are written
  // only when built, so untouched ones cost no memory.
  std::unique_ptr<Cell[]> cells_;
  std::unique_ptr<bool[]> built_;
};
