// Tent (triangle) resampling weights along one axis: every source pixel
// spreads a tent two source pixels wide over the destination pixels it
// touches. Stored per source index, so a source row can be scattered into all
// destination rows it reaches in one pass.
#pragma once

#include <vector>

#include "platform/win32_types.h"

struct TentPair {
  UINT destIndex;
  float weight;
};

class TentWeightTable {
 public:
  // Pairs whose weight is 0.00001 or less are dropped. Positions outside the
  // destination wrap around when `wrap` is set, else the edge pixels take the
  // full height of the tent.
  TentWeightTable(UINT sourceSize, UINT destSize, bool wrap);

  UINT sourceSize() const { return static_cast<UINT>(starts_.size()) - 1; }
  const TentPair* begin(UINT sourceIndex) const { return pairs_.data() + starts_[sourceIndex]; }
  const TentPair* end(UINT sourceIndex) const { return pairs_.data() + starts_[sourceIndex + 1]; }

 private:
  std::vector<TentPair> pairs_;
  std::vector<UINT> starts_;  // sourceSize + 1 offsets into pairs_
};
