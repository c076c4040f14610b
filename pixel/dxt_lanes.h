// Several DXT blocks worked on side by side, one block per lane of a processor vector: every
// lane goes through exactly the operations a single block would, in the same order, so each
// block's result is the same as when it is worked on alone. Where blocks take different
// paths, both are computed and each lane selects its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "pixel/float_color.h"

// Eight lanes where the build has 32-byte vectors, else four (16-byte vectors are the
// baseline on the processors we build for).
#if defined(__AVX__)
inline constexpr int kDxtLaneWidth = 8;
#else
inline constexpr int kDxtLaneWidth = 4;
#endif

using DxtLanes = float __attribute__((vector_size(4 * kDxtLaneWidth)));
// Integers per lane; comparisons of DxtLanes give these, -1 for true and 0 for false.
using DxtLaneInts = int32_t __attribute__((vector_size(4 * kDxtLaneWidth)));

inline DxtLanes Broadcast(float v) {
  return DxtLanes{} + v;
}

inline DxtLaneInts BroadcastInt(int32_t v) {
  return DxtLaneInts{} + v;
}

inline DxtLanes Select(DxtLaneInts where, DxtLanes yes, DxtLanes no) {
  return where ? yes : no;
}

inline DxtLaneInts Select(DxtLaneInts where, DxtLaneInts yes, DxtLaneInts no) {
  return where ? yes : no;
}

// entries[position] lane by lane, for positions 0 .. count - 1.
template <typename T>
inline T Pick(DxtLaneInts position, const T* entries, int count) {
  T picked = entries[0];
  for (int k = 1; k < count; ++k) picked = Select(position == k, entries[k], picked);
  return picked;
}

// table[position] lane by lane, from one table of eight entries for every lane; only the
// low three bits of a position count.
inline DxtLanes LookUp(DxtLaneInts position, const float* table) {
#if defined(__AVX2__)
  return _mm256_permutevar8x32_ps(_mm256_loadu_ps(table), reinterpret_cast<__m256i>(position));
#else
  DxtLanes looked;
  for (int lane = 0; lane < kDxtLaneWidth; ++lane) looked[lane] = table[position[lane] & 7];
  return looked;
#endif
}

inline DxtLaneInts LookUp(DxtLaneInts position, const int32_t* table) {
#if defined(__AVX2__)
  return reinterpret_cast<DxtLaneInts>(
      _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(table)),
                                  reinterpret_cast<__m256i>(position)));
#else
  DxtLaneInts looked;
  for (int lane = 0; lane < kDxtLaneWidth; ++lane) looked[lane] = table[position[lane] & 7];
  return looked;
#endif
}

inline bool AnyLane(DxtLaneInts where) {
  for (int lane = 0; lane < kDxtLaneWidth; ++lane) {
    if (where[lane]) return true;
  }
  return false;
}

// std::min and std::max lane by lane, with their answer for a NaN.
inline DxtLanes LaneMin(DxtLanes a, DxtLanes b) {
  return b < a ? b : a;
}

inline DxtLanes LaneMax(DxtLanes a, DxtLanes b) {
  return a < b ? b : a;
}

// QuantiseDxtLevel lane by lane.
inline DxtLaneInts QuantiseDxtLevels(DxtLanes v, float scale) {
  return __builtin_convertvector(
      LaneMin(LaneMax(Broadcast(0.0f), v * scale + 0.5f), Broadcast(scale)), DxtLaneInts);
}

// Nearest of the positions 0 .. last on a line for a projection t, lane by lane: trunc(t +
// 0.5) inside the line, the end position beyond either end (0 for a NaN).
inline DxtLaneInts NearestLinePositions(DxtLanes t, DxtLanes last) {
  return __builtin_convertvector(LaneMin(LaneMax(Broadcast(0.0f), t), last) + 0.5f, DxtLaneInts);
}

inline DxtLanes ToLanes(DxtLaneInts v) {
  return __builtin_convertvector(v, DxtLanes);
}

// One channel of texel i of kDxtLaneWidth blocks side by side (texels + 16 b).
template <std::size_t... lane>
inline DxtLanes GatherChannel(const FloatColor* texels, float FloatColor::*channel, int i,
                              std::index_sequence<lane...>) {
  return DxtLanes{texels[16 * lane + i].*channel...};
}

// A group of `count` blocks as a whole group: texels itself when it is full, else the
// blocks copied into `padded` and followed by transparent black.
const FloatColor* FullGroup(const FloatColor* texels, int count, FloatColor* padded);

// The alpha of texel i of `count` blocks (texels + 16 b) into lane b of alphas[i]; lanes
// beyond count are 0.
void GatherAlphas(const FloatColor* texels, int count, DxtLanes* alphas);
