#include "pixel/dxt_alpha_block.h"

#include "d3d/dxt_palette.h"

#include <algorithm>

#include "pixel/dxt_alpha_fit.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_tables.h"

namespace {

// The eight alphas a block with these endpoint bytes decodes to.
void AlphaPalette(int alpha0, int alpha1, float* palette) {
  for (unsigned k = 0; k < 8; ++k) palette[k] = DxtAlphaEntry(alpha0, alpha1, k);
}

// Index of the palette alpha for a (dithered) alpha value. With six alphas, values nearer
// to 0 or 1 than to the line's ends take the exact 0 (index 6) or 1 (index 7). Branch-free:
// the choice varies from texel to texel.
int ChooseAlphaIndex(float alpha, const float* palette, const DxtLine& line) {
  const float entry0 = palette[0], entry1 = palette[1];
  const int last = line.steps - 1;
  const float t =
      entry0 == entry1 ? 0.0f : (alpha - entry0) * static_cast<float>(last) / (entry1 - entry0);
  const int index = line.indexOfPosition[NearestLinePosition(t, last)];
  const bool sixAlphas = line.steps == 6;
  const bool zero = sixAlphas && alpha <= entry0 * 0.5f;
  const bool one = sixAlphas && alpha >= (entry1 + 1.0f) * 0.5f;
  return zero ? 6 : one ? 7 : index;
}

void WriteInterpolatedAlpha(int alpha0, int alpha1, uint64_t indices, uint8_t* block) {
  block[0] = static_cast<uint8_t>(alpha0);
  block[1] = static_cast<uint8_t>(alpha1);
  for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(indices >> 8 * i);
}

// One block of a group compressed side by side (see EncodeColorBlocks).
struct AlphaLane {
  uint8_t* block;
  const DxtLine* line;  // null once the block is written
  float alphas[16];
  float carried[16];
  int alpha0, alpha1;
  float palette[8];
  uint64_t indices;
};

// Fits the endpoints of a block of dithered alphas and sets up the index choice against the
// alphas the block really decodes to. Opaque blocks and eight-alpha blocks of one byte are
// written at once.
void FitLane(AlphaLane& lane) {
  const float lowest = *std::min_element(lane.alphas, lane.alphas + 16);
  const float highest = *std::max_element(lane.alphas, lane.alphas + 16);
  lane.line = nullptr;
  if (lowest == 1.0f) {
    WriteInterpolatedAlpha(255, 255, 0, lane.block);
    return;
  }
  // Blocks that reach 0 or 1 use the mode with those two exact alphas.
  const DxtLine& line = lowest == 0.0f || highest == 1.0f ? kSixAlphaLine : kEightAlphaLine;
  const DxtAlphaEndpoints ends = FitAlphaEndpoints(lane.alphas, line);
  const int low = QuantiseDxtLevel(ends.low, 255.0f), high = QuantiseDxtLevel(ends.high, 255.0f);
  if (line.steps == 8 && low == high) {
    WriteInterpolatedAlpha(low, low, 0, lane.block);
    return;
  }
  // The byte order tells the decoder the mode: alpha0 > alpha1 means eight alphas.
  lane.line = &line;
  lane.alpha0 = line.steps == 8 ? high : low;
  lane.alpha1 = line.steps == 8 ? low : high;
  AlphaPalette(lane.alpha0, lane.alpha1, lane.palette);
  for (float& c : lane.carried) c = 0.0f;
  lane.indices = 0;
}

void IndexStep(AlphaLane& lane, int i) {
  const float v = lane.alphas[i] + lane.carried[i];
  const int index = ChooseAlphaIndex(v, lane.palette, *lane.line);
  lane.indices |= static_cast<uint64_t>(index) << 3 * i;
  DiffuseBlockError(lane.carried, i, v - lane.palette[index]);
}

}  // namespace

void DecodeExplicitAlpha(const uint8_t* block, FloatColor* texels) {
  for (int i = 0; i < 16; ++i) texels[i].a = DxtExplicitAlpha(block, i);
}

void EncodeExplicitAlphaBlocks(const FloatColor* texels, int count, uint8_t* blocks, int stride) {
  int nibbles[kDxtLanes * 16];
  DitherAlphaLevels(texels, count, 15.0f, kDxtOneFifteenth, nibbles);
  for (int b = 0; b < count; ++b) {
    uint8_t* block = blocks + stride * b;
    const int* n = nibbles + 16 * b;
    for (int i = 0; i < 8; ++i) block[i] = static_cast<uint8_t>(n[2 * i] | n[2 * i + 1] << 4);
  }
}

void DecodeInterpolatedAlpha(const uint8_t* block, FloatColor* texels) {
  float palette[8];
  AlphaPalette(block[0], block[1], palette);
  for (int i = 0; i < 16; ++i) texels[i].a = palette[DxtAlphaIndex(block, i)];
}

void EncodeInterpolatedAlphaBlocks(const FloatColor* texels, int count, uint8_t* blocks,
                                   int stride) {
  int levels[kDxtLanes * 16];
  DitherAlphaLevels(texels, count, 255.0f, kDxtOne255th, levels);
  AlphaLane lanes[kDxtLanes];
  for (int b = 0; b < count; ++b) {
    lanes[b].block = blocks + stride * b;
    for (int i = 0; i < 16; ++i) {
      lanes[b].alphas[i] = static_cast<float>(levels[16 * b + i]) * kDxtOne255th;
    }
    FitLane(lanes[b]);
  }
  for (int i = 0; i < 16; ++i) {
    for (int b = 0; b < count; ++b) {
      if (lanes[b].line) IndexStep(lanes[b], i);
    }
  }
  for (int b = 0; b < count; ++b) {
    const AlphaLane& lane = lanes[b];
    if (lane.line) WriteInterpolatedAlpha(lane.alpha0, lane.alpha1, lane.indices, lane.block);
  }
}
