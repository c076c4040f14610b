#pragma once

#include "pixel/dxt_lanes.h"
#include "pixel/dxt_vector.h"

// The r, g, b of several blocks' colours side by side, one block per lane.
using DxtLaneVector = DxtVectorOf<DxtLanes>;

inline DxtLaneVector Select(DxtLaneInts where, DxtLaneVector yes, DxtLaneVector no) {
  return {Select(where, yes.r, no.r), Select(where, yes.g, no.g), Select(where, yes.b, no.b)};
}

// entries[position] lane by lane, for positions 0 .. count - 1.
template <typename T>
inline T Pick(DxtLaneInts position, const T* entries, int count) {
  T picked = entries[0];
  for (int k = 1; k < count; ++k) picked = Select(position == k, entries[k], picked);
  return picked;
}
