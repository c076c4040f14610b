#include "pixel/dxt_alpha_block.h"

#include "d3d/dxt_palette.h"

#include "pixel/dxt_alpha_fit.h"
#include "pixel/dxt_dither.h"
#include "pixel/dxt_lane_vector.h"
#include "pixel/dxt_tables.h"

namespace {

// The eight alphas a block with these endpoint bytes decodes to.
void AlphaPalette(int alpha0, int alpha1, float* palette) {
  for (unsigned k = 0; k < 8; ++k) palette[k] = DxtAlphaEntry(alpha0, alpha1, k);
}

// AlphaPalette lane by lane.
void AlphaPalettes(DxtLaneInts alpha0, DxtLaneInts alpha1, DxtLanes* palette) {
  const DxtLanes a0 = ToLanes(alpha0) * (1.0f / 255.0f);
  const DxtLanes a1 = ToLanes(alpha1) * (1.0f / 255.0f);
  const DxtLaneInts eightAlphas = alpha0 > alpha1;
  palette[0] = a0;
  palette[1] = a1;
  for (int k = 2; k < 8; ++k) {
    const auto i = static_cast<float>(k - 1);
    const DxtLanes eight = ((7.0f - i) * a0 + i * a1) * (1.0f / 7.0f);
    const DxtLanes six =
        k < 6 ? ((5.0f - i) * a0 + i * a1) / 5.0f : Broadcast(k == 6 ? 0.0f : 1.0f);
    palette[k] = Select(eightAlphas, eight, six);
  }
}

// Index of the palette alpha for (dithered) alphas. With six alphas, values nearer to 0 or
// 1 than to the line's ends take the exact 0 (index 6) or 1 (index 7).
DxtLaneInts ChooseAlphaIndex(DxtLanes alpha, const DxtLanes* palette, const DxtAlphaLines& lines) {
  const DxtLanes entry0 = palette[0], entry1 = palette[1];
  const DxtLanes t =
      Select(entry0 == entry1, Broadcast(0.0f), (alpha - entry0) * lines.last / (entry1 - entry0));
  const DxtLaneInts index = lines.IndexOfPosition(NearestLinePositions(t, lines.last));
  const DxtLaneInts zero = lines.sixAlphas & (alpha <= entry0 * 0.5f);
  const DxtLaneInts one = lines.sixAlphas & (alpha >= (entry1 + 1.0f) * 0.5f);
  return Select(zero, BroadcastInt(6), Select(one, BroadcastInt(7), index));
}

void WriteInterpolatedAlpha(int alpha0, int alpha1, uint64_t indices, uint8_t* block) {
  block[0] = static_cast<uint8_t>(alpha0);
  block[1] = static_cast<uint8_t>(alpha1);
  for (int i = 0; i < 6; ++i) block[2 + i] = static_cast<uint8_t>(indices >> 8 * i);
}

// The dithered alphas of a group of blocks, lane by lane.
void DitheredAlphas(const FloatColor* texels, int count, DxtLanes* alphas) {
  DxtLanes exact[16];
  GatherAlphas(texels, count, exact);
  DxtLaneInts levels[16];
  DitherAlphaLevels(exact, 255.0f, kDxtOne255th, levels);
  for (int i = 0; i < 16; ++i) alphas[i] = ToLanes(levels[i]) * kDxtOne255th;
}

// Picks each texel's index against the alphas the block really decodes to, diffusing the
// remaining error to the texels not yet coded.
void ChooseIndices(const DxtLanes* alphas, const DxtAlphaLines& lines, const DxtLanes* palette,
                   DxtLaneInts* indices) {
  DxtLanes carried[16] = {};
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) {
    const DxtLanes v = alphas[i] + carried[i];
    indices[i] = ChooseAlphaIndex(v, palette, lines);
    DiffuseBlockError(carried, i, v - Pick(indices[i], palette, 8));
  }
}

uint64_t PackIndices(const DxtLaneInts* indices, int lane) {
  uint64_t packed = 0;
  for (int i = 0; i < 16; ++i) packed |= static_cast<uint64_t>(indices[i][lane]) << 3 * i;
  return packed;
}

}  // namespace

void DecodeExplicitAlpha(const uint8_t* block, FloatColor* texels) {
  for (int i = 0; i < 16; ++i) texels[i].a = DxtExplicitAlpha(block, i);
}

void EncodeExplicitAlphaBlocks(const FloatColor* texels, int count, uint8_t* blocks, int stride) {
  DxtLanes alphas[16];
  GatherAlphas(texels, count, alphas);
  DxtLaneInts nibbles[16];
  DitherAlphaLevels(alphas, 15.0f, kDxtOneFifteenth, nibbles);
  for (int b = 0; b < count; ++b) {
    uint8_t* block = blocks + stride * b;
    for (int i = 0; i < 8; ++i) {
      block[i] = static_cast<uint8_t>(nibbles[2 * i][b] | nibbles[2 * i + 1][b] << 4);
    }
  }
}

void DecodeInterpolatedAlpha(const uint8_t* block, FloatColor* texels) {
  float palette[8];
  AlphaPalette(block[0], block[1], palette);
  for (int i = 0; i < 16; ++i) texels[i].a = palette[DxtAlphaIndex(block, i)];
}

// Opaque blocks, and eight-alpha blocks of one byte, need no indices. Blocks that reach 0
// or 1 use the mode with those two exact alphas; the byte order tells the decoder the mode:
// alpha0 > alpha1 means eight alphas.
void EncodeInterpolatedAlphaBlocks(const FloatColor* texels, int count, uint8_t* blocks,
                                   int stride) {
  DxtLanes alphas[16];
  DitheredAlphas(texels, count, alphas);
  DxtLanes lowest = alphas[0], highest = alphas[0];
  for (int i = 1; i < 16; ++i) {
    lowest = LaneMin(lowest, alphas[i]);
    highest = LaneMax(highest, alphas[i]);
  }
  const DxtAlphaLines lines = MakeAlphaLines((lowest == 0.0f) | (highest == 1.0f));
  const DxtAlphaEndpoints ends = FitAlphaEndpoints(alphas, lines);
  const DxtLaneInts low = QuantiseDxtLevels(ends.low, 255.0f);
  const DxtLaneInts high = QuantiseDxtLevels(ends.high, 255.0f);
  const DxtLaneInts alpha0 = Select(lines.sixAlphas, low, high);
  const DxtLaneInts alpha1 = Select(lines.sixAlphas, high, low);
  DxtLanes palette[8];
  AlphaPalettes(alpha0, alpha1, palette);
  DxtLaneInts indices[16];
  ChooseIndices(alphas, lines, palette, indices);
  for (int b = 0; b < count; ++b) {
    uint8_t* block = blocks + stride * b;
    if (lowest[b] == 1.0f) {
      WriteInterpolatedAlpha(255, 255, 0, block);
    } else if (!lines.sixAlphas[b] && low[b] == high[b]) {
      WriteInterpolatedAlpha(low[b], low[b], 0, block);
    } else {
      WriteInterpolatedAlpha(alpha0[b], alpha1[b], PackIndices(indices, b), block);
    }
  }
}
