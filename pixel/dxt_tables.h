#pragma once

#include <cstdint>

#include "pixel/dxt_lanes.h"
#include "pixel/dxt_vector.h"

// Constants shared by the DXT block encoders and decoders.

// The colour fit measures distances in a space where each channel counts by its share of
// luminance (0.2125, 0.7154, 0.0721), normalised so that green counts 1.
inline constexpr DxtVector kDxtChannelWeights = {0.29703665f, 1.0f, 0.10078278f};
inline constexpr DxtVector kDxtReciprocalChannelWeights = {3.3665881f, 1.0f, 9.9223299f};

// Decoding scales: the single-precision reciprocals of the field maxima.
inline constexpr float kDxtOneThird = 0.33333334f;
inline constexpr float kDxtTwoThirds = 0.6666667f;
inline constexpr float kDxtOneSeventh = 0.14285715f;
inline constexpr float kDxtOneFifteenth = 0.06666667f;
inline constexpr float kDxtOne31st = 0.032258064f;
inline constexpr float kDxtOne63rd = 0.015873017f;
inline constexpr float kDxtOne255th = 0.003921569f;

// Weights of (endpoint 0, endpoint 1) for each point along a fitted line, and the index a
// texel stores for the point at each position (the endpoints themselves are indices 0 and 1).
// Tables of eight entries, for whole-vector lookups. The colour lines share one: four colours
// from entry 0, three from entry 4.
inline constexpr int32_t kThreeColorEntries = 4;
inline constexpr float kColorLineWeight0[8] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f, 0.0f,
                                               1.0f, 0.5f,        0.0f,        0.0f};
inline constexpr float kColorLineWeight1[8] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f,
                                               0.0f, 0.5f,        1.0f,        1.0f};
inline constexpr int32_t kColorLineIndex[8] = {0, 2, 3, 1, 0, 2, 1, 1};

// The alpha lines, the six-alpha one padded to eight entries.
inline constexpr float kEightAlphaWeight0[8] = {1.0f,        6.0f / 7.0f, 5.0f / 7.0f, 4.0f / 7.0f,
                                                3.0f / 7.0f, 2.0f / 7.0f, 1.0f / 7.0f, 0.0f};
inline constexpr float kEightAlphaWeight1[8] = {0.0f,        1.0f / 7.0f, 2.0f / 7.0f, 3.0f / 7.0f,
                                                4.0f / 7.0f, 5.0f / 7.0f, 6.0f / 7.0f, 1.0f};
inline constexpr int32_t kEightAlphaIndex[8] = {0, 2, 3, 4, 5, 6, 7, 1};
inline constexpr float kSixAlphaWeight0[8] = {1.0f, 0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f, 0.0f};
inline constexpr float kSixAlphaWeight1[8] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.0f, 1.0f};
inline constexpr int32_t kSixAlphaIndex[8] = {0, 2, 3, 4, 5, 1, 1, 1};

// Fits stop refining once the endpoints are this close (squared distance) ...
inline constexpr float kDxtColorMinSpan = 1.0f / 4096.0f;
// ... or once every component of the gradient, squared, is below this.
inline constexpr float kDxtColorSettled = 1.0f / 65536.0f;
inline constexpr float kDxtAlphaMinSpan = 1.0f / 256.0f;
inline constexpr float kDxtAlphaSettled = 1.0f / 64.0f;
inline constexpr int kDxtMaxRefinements = 8;

// Blocks an encoder works on side by side: one per vector lane.
inline constexpr int kDxtLanes = kDxtLaneWidth;
